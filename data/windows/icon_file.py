#!/usr/bin/env python3
"""Writes an icon file (.ico) from an icon group of the resource catalogue,
for the installer to show the program's icon.

Usage: icon_file.py GROUP ICON_FOLDER OUTPUT
GROUP is the group's directory (resources/icons/group_102.bin); its entries
name their images by id, icon_NN.dib in ICON_FOLDER. A group entry is an
icon file's entry with the image's id where the file has the image's offset.
"""

import os
import struct
import sys

group_path, icon_folder, output = sys.argv[1:4]
with open(group_path, "rb") as f:
    group = f.read()
reserved, kind, count = struct.unpack_from("<HHH", group, 0)
if reserved != 0 or kind != 1 or len(group) != 6 + 14 * count:
    sys.exit("icon_file.py: %s is no icon group" % group_path)

entries = b""
images = b""
offset = 6 + 16 * count
for n in range(count):
    fields = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * n)
    with open(os.path.join(icon_folder, "icon_%02d.dib" % fields[7]), "rb") as f:
        image = f.read()
    if len(image) != fields[6]:
        sys.exit("icon_file.py: icon %d is %d bytes, its group says %d" % (fields[7], len(image), fields[6]))
    entries += struct.pack("<BBBBHHII", *fields[:7], offset + len(images))
    images += image

with open(output + ".tmp", "wb") as f:
    f.write(group[:6] + entries + images)
os.replace(output + ".tmp", output)
