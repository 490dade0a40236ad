"""Opens a graph saved by SaveToFile with olefile, strictly: the file must hold
one stream, "Contents", whose bytes are the saved graph, under a root storage
whose class is the root object's."""
import subprocess
import sys
import tempfile

import olefile


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        printed = subprocess.run([tool, folder], check=True, capture_output=True, text=True).stdout.split()
        root_class, graph = printed[0], bytes.fromhex(printed[1])
        ole = olefile.OleFileIO(folder + "/graph.ovp", raise_defects=olefile.DEFECT_INCORRECT)
        try:
            failures = []
            streams = ole.listdir(streams=True, storages=True)
            if streams != [["Contents"]]:
                failures.append("elements %r, expected only Contents" % streams)
            elif ole.openstream("Contents").read() != graph:
                failures.append("Contents differs from the saved graph")
            if ole.root.clsid != root_class.strip("{}").upper():
                failures.append("root class %s, expected %s" % (ole.root.clsid, root_class))
        finally:
            ole.close()
    for failure in failures:
        print("olefile: " + failure)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
