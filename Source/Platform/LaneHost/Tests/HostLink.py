# The sample lane's host link as a client sees it: frames of five length digits and a body.
# Shared by the lanehost tests (imported with the test folder on PYTHONPATH).
import socket
import time


def connect(port, wait_s=30):
    """A connection to the host link, once it listens (it starts a moment after running)."""
    deadline = time.monotonic() + wait_s
    while True:
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=20)
        except OSError:
            if time.monotonic() > deadline:
                raise SystemExit("nothing listens on port %d" % port)
            time.sleep(0.1)


def read(link, n):
    data = b""
    while len(data) < n:
        part = link.recv(n - len(data))
        if not part:
            raise SystemExit("the host link closed the connection")
        data += part
    return data


def send(link, body):
    link.sendall(b"%05d%s" % (len(body), body))


def talk(link, body):
    """Sends one frame and returns the body of the reply."""
    send(link, body)
    return read(link, int(read(link, 5))).decode()
