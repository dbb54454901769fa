// A message between threads. A packet belongs to whoever holds it; a posted packet
// belongs to the receiver. Deleting a packet through an EventPacket pointer destroys it
// completely, including the data it contains.
#pragma once

class EventPacket
{
public:
    virtual ~EventPacket() {}

    // A new packet of this packet's class with a copy of its data. The caller owns the
    // result and deletes it. Called by the thread that holds the packet.
    virtual EventPacket* ClonePacket() { return new EventPacket(*this); }

protected:
    EventPacket() {}
    EventPacket(const EventPacket&) = default;
    EventPacket& operator=(const EventPacket&) = default;
};
