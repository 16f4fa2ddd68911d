#!/usr/bin/env python3
"""Rewrites a .zip or .tar.gz archive so that its bytes depend on its contents
only: every folder and file named once, folders before what they hold, in
byte order of their names, each with one time (SOURCE_DATE_EPOCH, else now),
owner root, mode 0755 for folders and programs and 0644 for the rest, links
kept as links (tar). The new archive replaces the old one through a temporary
beside it and a rename.

    python3 cmake/repack_archive.py <archive>
"""
import gzip
import io
import os
import stat
import sys
import tarfile
import tempfile
import time
import zipfile

ZIP_EARLIEST = 315532800  # 1980-01-01, the first time a zip entry can hold


def archive_time():
    """Returns the entries' time: SOURCE_DATE_EPOCH when set, else now."""
    text = os.environ.get("SOURCE_DATE_EPOCH", "")
    if text:
        if not text.isdigit():
            raise SystemExit("repack_archive: SOURCE_DATE_EPOCH is not a number of seconds")
        return int(text)
    return int(time.time())


def with_parents(names):
    """Returns the names and every folder above them ("a/b/" for "a/b/c"), sorted."""
    entries = set()
    for name in names:
        entries.add(name)
        parts = name.rstrip("/").split("/")[:-1]
        for i in range(1, len(parts) + 1):
            entries.add("/".join(parts[:i]) + "/")
    return sorted(entries, key=lambda n: n.encode("utf-8"))


def normal_mode(is_folder, mode):
    """Returns the permissions an entry gets: 0755 for folders and programs, else 0644."""
    return 0o755 if is_folder or mode & 0o111 else 0o644


def repack_zip(path, out, when):
    """Writes the zip at path anew into the open file out."""
    with zipfile.ZipFile(path) as old:
        contents = {}
        modes = {}
        for info in old.infolist():
            if info.is_dir():
                continue
            contents[info.filename] = old.read(info)
            modes[info.filename] = (info.external_attr >> 16) & 0o777
    stamp = time.gmtime(max(when, ZIP_EARLIEST))[:6]
    with zipfile.ZipFile(out, "w") as new:
        for name in with_parents(contents):
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 3  # Unix, so that the modes below count
            folder = name.endswith("/")
            mode = normal_mode(folder, modes.get(name, 0))
            info.external_attr = ((stat.S_IFDIR if folder else stat.S_IFREG) | mode) << 16
            if folder:
                info.external_attr |= 0x10  # the MS-DOS folder flag
                new.writestr(info, b"")
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
                new.writestr(info, contents[name], compresslevel=9)


def repack_tar_gz(path, out, when):
    """Writes the .tar.gz at path anew into the open file out."""
    members = {}
    with tarfile.open(path, "r:gz") as old:
        for member in old.getmembers():
            name = member.name
            while name.startswith("./"):
                name = name[2:]
            name += "/" if member.isdir() else ""
            if not name or name == "/":
                continue
            data = old.extractfile(member).read() if member.isfile() else None
            members[name] = (member, data)
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.PAX_FORMAT) as new:
        for name in with_parents(members):
            member, data = members.get(name, (None, None))
            info = tarfile.TarInfo(name.rstrip("/"))
            info.mtime = when
            info.uid = info.gid = 0
            info.uname = info.gname = "root"
            if name.endswith("/"):
                info.type = tarfile.DIRTYPE
                info.mode = 0o755
            elif member.issym():
                info.type = tarfile.SYMTYPE
                info.linkname = member.linkname
                info.mode = 0o777
            elif member.isfile():
                info.size = len(data)
                info.mode = normal_mode(False, member.mode)
            else:
                raise SystemExit("repack_archive: %r is neither file, folder nor link" % name)
            new.addfile(info, io.BytesIO(data) if data is not None else None)
    with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as packed:
        packed.write(raw.getvalue())


def main(argv):
    """Repacks the archive named by the one argument; returns the exit status."""
    if len(argv) != 2:
        sys.stderr.write("usage: repack_archive.py <archive.zip|archive.tar.gz>\n")
        return 2
    path = argv[1]
    if not os.path.isfile(path) or os.path.islink(path):
        sys.stderr.write("repack_archive: %r is no regular file\n" % path)
        return 2
    if path.endswith(".zip"):
        repack = repack_zip
    elif path.endswith(".tar.gz"):
        repack = repack_tar_gz
    else:
        sys.stderr.write("repack_archive: %r is neither .zip nor .tar.gz\n" % path)
        return 2
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".repack-", suffix=".tmp")
    try:
        with os.fdopen(fd, "wb") as out:
            repack(path, out, archive_time())
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
