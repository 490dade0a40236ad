"""Opens the sample compound files with olefile, strictly, and compares every
storage, stream, size, content and class identifier with the manifest."""
import sys

import olefile

from interop_common import Checker, pattern, temp_folder, write_samples


def clsid_text(braced):
    return braced.strip("{}").upper() if braced != "{00000000-0000-0000-0000-000000000000}" else ""


def check_file(check, path, expected):
    # DEFECT_INCORRECT makes olefile raise on anything the format forbids,
    # not only on what stops it from reading.
    ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    try:
        streams = {"/".join(p) for p in ole.listdir(streams=True, storages=False)}
        storages = {"/".join(p) for p in ole.listdir(streams=False, storages=True)}
        check.expect(streams == set(expected["streams"]), "%s: streams %s" % (path, sorted(streams ^ set(expected["streams"]))))
        check.expect(storages == set(expected["storages"]), "%s: storages %s" % (path, sorted(storages)))
        check.expect(ole.root.clsid == clsid_text(expected["root"]), "%s: root class %s" % (path, ole.root.clsid))
        for name, clsid in expected["storages"].items():
            check.expect(ole.getclsid(name) == clsid_text(clsid), "%s: class of %s" % (path, name))
        for name, (size, seed) in expected["streams"].items():
            if name not in streams:
                continue
            check.expect(ole.get_size(name) == size, "%s: size of %s" % (path, name))
            check.expect(ole.openstream(name).read() == pattern(size, seed), "%s: content of %s" % (path, name))
    finally:
        ole.close()


def main():
    tool = sys.argv[1]
    check = Checker()
    with temp_folder() as folder:
        for file, expected in write_samples(tool, folder).items():
            try:
                check_file(check, folder + "/" + file, expected)
            except Exception as error:  # a defect olefile raises is a failed check
                check.expect(False, "%s: olefile raised %r" % (file, error))
    check.finish("olefile")


if __name__ == "__main__":
    main()
