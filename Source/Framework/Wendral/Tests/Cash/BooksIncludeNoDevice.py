# The cash machine's books lie below the machine and its devices: no source of Cash/Books/
# includes a header of another folder of the library (the cash machine's root, its
# dispensers and acceptors, or any other); the devices include the books. Prints each include
# that goes up and exits 1.
#
# Usage: python3 BooksIncludeNoDevice.py <the library's source folder>
import os
import re
import sys

library = sys.argv[1]
books = os.path.join(library, "Cash", "Books")
generated = os.path.join(library, "Generated")
own = set(os.listdir(books))
# Every header of the library outside the books (the generated classes are data types the
# whole library shares, not devices).
above = {}
for folder, _, files in os.walk(library):
    if folder.startswith(books) or folder.startswith(generated) or os.sep + "Tests" in folder[len(library):]:
        continue
    for name in files:
        if name.endswith(".h") and name not in own:
            above[name] = os.path.relpath(os.path.join(folder, name), library)
up = []
for name in sorted(own):
    with open(os.path.join(books, name), encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            found = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if found and os.path.basename(found.group(1)) in above:
                up.append("Cash/Books/%s:%d includes %s" % (name, number, above[os.path.basename(found.group(1))]))
for line in up:
    print(line)
sys.exit(1 if up else 0)
