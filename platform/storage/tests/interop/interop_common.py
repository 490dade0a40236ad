"""Shared by the interop checks: runs the sample writer and reads its manifest."""
import subprocess
import sys
import tempfile


_BASE = bytes((31 * j) & 0xFF for j in range(256))
_SHIFTS = [bytes((x + c) & 0xFF for x in range(256)) for c in range(256)]


def pattern(size, seed):
    """The bytes the sample writer puts in a stream (Pattern in the C++ tests):
    byte i is (31 i + 7 seed + i / 256) mod 256, so each 256-byte block is the
    first block shifted by a constant."""
    blocks = (size + 255) // 256
    data = b"".join(_BASE.translate(_SHIFTS[(7 * seed + b) & 0xFF]) for b in range(blocks))
    return data[:size]


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def write_samples(tool, folder):
    subprocess.run([tool, "write", folder], check=True)
    files = {}
    with open(folder + "/manifest.txt", encoding="utf-8") as manifest:
        for line in manifest:
            fields = line.rstrip("\n").split("\t")
            entry = files.setdefault(fields[1], {"root": None, "storages": {}, "streams": {}})
            if fields[0] == "root":
                entry["root"] = fields[2]
            elif fields[0] == "storage":
                entry["storages"][fields[2]] = fields[3]
            else:
                entry["streams"][fields[2]] = (int(fields[3]), int(fields[4]))
    return files


class Checker:
    def __init__(self):
        self.failures = 0
        self.checks = 0

    def expect(self, condition, message):
        self.checks += 1
        if not condition:
            self.failures += 1
            print("FAILED: " + message)

    def finish(self, name):
        print("%s: %d checks, %d failed" % (name, self.checks, self.failures))
        print("%d passed, %d failed" % (self.checks - self.failures, self.failures))
        sys.exit(1 if self.failures else 0)


def temp_folder():
    return tempfile.TemporaryDirectory(prefix="ovstg-interop-")
