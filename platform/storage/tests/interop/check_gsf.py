"""Both directions with libgsf's gsf tool: gsf lists and extracts the sample
files this system writes, and this system reads a file gsf writes."""
import os
import re
import subprocess
import sys

from interop_common import Checker, fnv1a64, pattern, temp_folder, write_samples

LIST_LINE = re.compile(r"^([df])\s.*?\s(\d+) (.+)$")


def gsf_list(path):
    out = subprocess.run(["gsf", "list", path], check=True, capture_output=True).stdout.decode("utf-8")
    streams, storages = {}, set()
    for line in out.splitlines()[1:]:
        match = LIST_LINE.match(line)
        if not match:
            continue
        kind, size, name = match.groups()
        if kind == "f":
            streams[name] = int(size)
        elif name != "*root*":
            storages.add(name)
    return streams, storages


def check_gsf_reads_ours(check, tool, folder):
    for file, expected in write_samples(tool, folder).items():
        path = os.path.join(folder, file)
        streams, storages = gsf_list(path)
        check.expect(streams == {n: s for n, (s, _) in expected["streams"].items()}, "%s: gsf list streams" % file)
        check.expect(storages == set(expected["storages"]), "%s: gsf list storages %s" % (file, sorted(storages)))
        # Every stream of the small files, a sample of the thousand.
        names = sorted(expected["streams"])
        for name in names if len(names) < 20 else names[::97]:
            size, seed = expected["streams"][name]
            data = subprocess.run(["gsf", "cat", path, name], check=True, capture_output=True).stdout
            check.expect(data == pattern(size, seed), "%s: gsf cat %s" % (file, name))


def check_ours_reads_gsf(check, tool, folder):
    source = os.path.join(folder, "gsf-input")
    contents = {
        "small.bin": pattern(300, 31),
        "edge.bin": pattern(4095, 32),
        "large.bin": pattern(20000, 33),
        "empty.bin": b"",
        "dir/inner.bin": pattern(5000, 34),
        "dir/deeper/leaf.bin": pattern(64, 35),
    }
    for name, data in contents.items():
        os.makedirs(os.path.dirname(os.path.join(source, name)), exist_ok=True)
        with open(os.path.join(source, name), "wb") as f:
            f.write(data)
    target = os.path.join(folder, "from-gsf.ole")
    tops = sorted({name.split("/")[0] for name in contents})
    subprocess.run(["gsf", "createole", target] + tops, cwd=source, check=True, capture_output=True)
    dump = subprocess.run([tool, "dump", target], check=True, capture_output=True).stdout.decode("utf-8")
    streams = {}
    storages = set()
    for line in dump.splitlines():
        fields = line.split("\t")
        if fields[0] == "stream":
            streams[fields[1]] = (int(fields[2]), fields[3])
        else:
            storages.add(fields[1])
    expected = {name: (len(data), fnv1a64(data)) for name, data in contents.items()}
    check.expect(streams == expected, "gsf createole: streams read back %s" % sorted(set(streams) ^ set(expected)))
    check.expect(storages == {"dir", "dir/deeper"}, "gsf createole: storages %s" % sorted(storages))


def main():
    tool = sys.argv[1]
    check = Checker()
    with temp_folder() as folder:
        check_gsf_reads_ours(check, tool, folder)
        check_ours_reads_gsf(check, tool, folder)
    check.finish("gsf")


if __name__ == "__main__":
    main()
