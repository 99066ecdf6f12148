#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_firetime: fire-time archives of a running and a paused timer, each in the
binary and the XML property-list encoding. Run from the repository root; the output is committed."""
import os
import plistlib
from plistlib import UID

def archive(objects):
    return {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"root": UID(1)}, "$objects": objects}

def described(name):
    return {"$classname": name, "$classes": [name, "NSObject"]}

running = archive(["$null", {"MTTimerDate": UID(2), "$class": UID(4)},
                   {"NS.time": 700000000.25, "$class": UID(3)}, described("NSDate"), described("MTTimerDate")])
paused = archive(["$null", {"MTTimerTimeInterval": 125.5, "$class": UID(2)}, described("MTTimerTimeInterval")])

def as_xml(value):
    """The XML encoding writes a reference as a dictionary holding CF$UID."""
    if isinstance(value, UID):
        return {"CF$UID": value.data}
    if isinstance(value, dict):
        return {key: as_xml(item) for key, item in value.items()}
    if isinstance(value, list):
        return [as_xml(item) for item in value]
    return value

folder = "fuzz/corpus/firetime"
os.makedirs(folder, exist_ok=True)
for name, value in (("running", running), ("paused", paused)):
    with open(os.path.join(folder, f"{name}.bplist"), "wb") as out:
        out.write(plistlib.dumps(value, fmt=plistlib.FMT_BINARY, sort_keys=False))
    with open(os.path.join(folder, f"{name}.plist"), "wb") as out:
        out.write(plistlib.dumps(as_xml(value), fmt=plistlib.FMT_XML, sort_keys=False))
