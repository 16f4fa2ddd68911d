#!/usr/bin/env python3
"""Names every entry of a set of headers as MSVC and as GCC (MinGW) call it.

Clang compiles the headers twice, once as MSVC would (i686-pc-windows-msvc)
and once as MinGW's GCC would (i686-w64-mingw32), and dumps each declaration
with the name the compiler gives it. Entries are paired by their qualified
name and type, so no decorated name is ever written by hand. The tables of
operations (vftables) of the exported classes are named by compiling a probe
that defines one constructor per class and reading its symbols with llvm-nm.

Entries whose MSVC calling convention differs from GCC's must be served by an
MSVC-form entry named in the forms file (tools/abi/MsvcForms.txt); the script
fails when one is missing or when the file names an entry that does not exist.

Outputs, by --mode:
  library  the .def that MinGW's linker reads (MSVC name = GCC symbol or MSVC
           form), the .def for the host's developers (MSVC names), a header
           listing the MSVC names for the test host, and a readable table.
  host     the .def from which dlltool makes the import library the logic
           library links against (GCC symbol == MSVC name), and the .def that
           makes a stand-in host library export the MSVC names.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

MSVC_TARGET = "i686-pc-windows-msvc"
GCC_TARGET = "i686-w64-mingw32"
DLL_ATTRS = ("DLLImportAttr", "DLLExportAttr")


def fail(text):
    """Stops the generator with a message."""
    sys.stderr.write("msvc_names: " + text + "\n")
    sys.exit(1)


def run(cmd, **kwargs):
    """Returns a command's standard output; fails on a non-zero exit."""
    proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kwargs)
    if proc.returncode != 0:
        fail("command failed: " + " ".join(cmd) + "\n" + proc.stderr)
    return proc.stdout


def compile_args(args, target):
    """Returns clang's arguments for one target."""
    cmd = [args.clang, "--target=" + target, "-std=c++20", "-nostdinc", "-x", "c++",
           "-isystem", args.shim]
    for inc in args.include:
        cmd += ["-I", inc]
    for define in args.define:
        cmd += ["-D" + define]
    return cmd


def probe_source(headers):
    """Returns a translation unit that includes every header."""
    return "".join('#include "%s"\n' % os.path.abspath(h) for h in headers)


def track_files(node, state):
    """Follows the dump in order: clang names a location's file only when it changes."""
    if isinstance(node, dict):
        if isinstance(node.get("file"), str):
            state["file"] = node["file"]
        for key, value in node.items():
            if key != "includedFrom":            # names the includer, not this location
                track_files(value, state)
    elif isinstance(node, list):
        for value in node:
            track_files(value, state)


def dump_ast(args, target):
    """Returns all top-level declarations, and those made in the named headers."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "probe.cpp")
        with open(src, "w") as out:
            out.write(probe_source(args.header))
        text = run(compile_args(args, target) + ["-fsyntax-only", "-Xclang", "-ast-dump=json", src])
    wanted = {os.path.realpath(h) for h in args.header}
    state = {"file": ""}
    every, decls = json.loads(text).get("inner", []), []
    for node in every:
        track_files(node.get("loc", {}), state)
        if os.path.realpath(state["file"]) in wanted:
            decls.append(node)
        track_files(node, state)
    return every, decls


def has_dll_attr(node):
    """Returns whether a declaration carries dllimport or dllexport."""
    return any(child.get("kind") in DLL_ATTRS for child in node.get("inner", []))


def plain_type(node):
    """Returns a function's type without the calling-convention attribute."""
    text = node.get("type", {}).get("qualType", "")
    return re.sub(r"\s*__attribute__\(\(thiscall\)\)", "", text)


def return_type(type_text):
    """Returns the result type part of a function type."""
    return type_text.split("(", 1)[0].strip()


class Entry:
    """One function or member as both compilers name it."""

    def __init__(self, owner, node, exported):
        self.owner = owner                       # class name, or "" for a free function
        self.name = node.get("name", "")
        self.kind = node.get("kind", "")
        self.type = plain_type(node)
        self.virtual = bool(node.get("virtual"))
        self.pure = bool(node.get("pure"))
        self.static = node.get("storageClass") == "static"
        self.defaulted = "explicitlyDefaulted" in node or bool(node.get("isImplicit"))
        self.exported = exported                 # carries a symbol of its own
        self.msvc = None
        self.gcc = None

    def key(self):
        """Returns the entry's qualified name and type, as the forms file spells it."""
        qual = self.owner + "::" + self.name if self.owner else self.name
        return qual + " " + self.type

    def member(self):
        """Returns whether the entry is a non-static member function."""
        return bool(self.owner) and not self.static


def collect(decls, records):
    """Returns the entries of dll-marked declarations and the slots of every class."""
    entries = []
    for node in decls:
        kind = node.get("kind")
        if kind == "LinkageSpecDecl":
            entries += collect(node.get("inner", []), records)
        elif kind == "FunctionDecl" and has_dll_attr(node) and "mangledName" in node:
            entries.append((node, Entry("", node, True)))
        elif kind == "CXXRecordDecl" and node.get("completeDefinition") and node.get("name"):
            records.add(node["name"])
            exported = has_dll_attr(node)
            for member in node.get("inner", []):
                if member.get("kind") in ("CXXMethodDecl", "CXXConstructorDecl",
                                          "CXXDestructorDecl") and "mangledName" in member:
                    entry = Entry(node["name"], member, exported)
                    if entry.defaulted or entry.pure or not exported:
                        entry.exported = False
                    entries.append((member, entry))
    return entries


def named_entries(args):
    """Returns every entry with its MSVC and GCC names, and the set of class names."""
    records = set()
    every, decls = dump_ast(args, MSVC_TARGET)
    collect(every, records)
    msvc = collect(decls, set())
    gcc = {e.key(): node["mangledName"] for node, e in collect(dump_ast(args, GCC_TARGET)[0], set())}
    entries = []
    for node, entry in msvc:
        if entry.key() not in gcc:
            fail("no GCC counterpart for " + entry.key())
        entry.msvc = node["mangledName"]
        entry.gcc = gcc[entry.key()][1:]         # the object-level "_" prefix is the linker's
        if not entry.msvc.startswith("?"):
            entry.msvc = entry.msvc[1:]          # C names: plain, without the prefix
        entries.append(entry)
    return entries, records


def needs_form(entry, records, forms):
    """Returns why MSVC's convention for the entry differs from GCC's, or None."""
    result = return_type(entry.type).rstrip("*").strip()
    if return_type(entry.type).endswith("*") and result + " slots" in forms:
        return "returns an object whose slots need MSVC forms"
    if not entry.member():
        return None
    if entry.kind == "CXXConstructorDecl":
        return "constructor: MSVC returns the object's address"
    if return_type(entry.type) in records:
        return "member returning a record by value: MSVC passes a hidden return pointer"
    return None


def class_symbols(args, entries):
    """Returns {class: MSVC name} of each exported class's table and destructor.

    The names of a class's table of operations and of its destructor come from
    a probe that defines each exported polymorphic class's default constructor
    (so the compiler emits the table) and calls each public destructor without
    the table (so the compiler names it); llvm-nm reads the probe's symbols.
    """
    tables = {e.owner for e in entries if e.exported and e.kind == "CXXConstructorDecl"
              and e.type == "void ()"} & {e.owner for e in entries if e.virtual}
    dtors = {e.owner for e in entries if e.exported and e.kind == "CXXDestructorDecl"}
    body = probe_source(args.header)
    body += "".join("%s::%s() {}\n" % (c, c) for c in sorted(tables))
    body += "".join("void VelProbeDestroy%s(%s* p) { p->%s::~%s(); }\n" % (c, c, c, c)
                    for c in sorted(dtors))
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "classes.cpp")
        obj = os.path.join(tmp, "classes.obj")
        with open(src, "w") as out:
            out.write(body)
        run(compile_args(args, MSVC_TARGET) + ["-c", src, "-o", obj])
        symbols = run([args.nm, obj])
    names = {}
    for line in symbols.split("\n"):
        name = line.split()[-1] if line.split() else ""
        for prefix, kind in (("??_7", "vftable"), ("??1", "dtor")):
            owner = name[len(prefix):].split("@@", 1)[0]
            if name.startswith(prefix) and owner in (tables if kind == "vftable" else dtors):
                names[(owner, kind)] = name
    return names


def demangle(args, names):
    """Returns {MSVC name: llvm-undname's reading of it}."""
    text = run([args.undname], input="\n".join(names) + "\n")
    lines = [line for line in text.splitlines() if line.strip()]
    if len(lines) != 2 * len(names):
        fail("llvm-undname gave %d lines for %d names" % (len(lines), len(names)))
    return {lines[2 * i]: lines[2 * i + 1] for i in range(len(names))}


def expected_reading(entry):
    """Returns what the demangled name of an entry must contain."""
    qual = entry.owner + "::" + entry.name if entry.owner else entry.name
    variadic = entry.type.endswith("...)") or ", ...)" in entry.type
    convention = "__thiscall" if entry.member() and not variadic else "__cdecl"
    return [convention + " " + qual + "("]


def check_readings(args, rows):
    """Fails unless every MSVC name reads back as the entry it was made for.

    rows: (MSVC name, [texts its reading must contain]). C names (no "?")
    carry no type and are left out.
    """
    if not args.undname:
        return
    decorated = [(name, texts) for name, texts in rows if name.startswith("?")]
    readings = demangle(args, [name for name, _ in decorated])
    for name, texts in decorated:
        for text in texts:
            if text not in readings[name]:
                fail("%s reads as '%s', expected '%s'" % (name, readings[name], text))


def read_forms(path):
    """Returns {key: MSVC-form symbol} from the forms file."""
    forms = {}
    with open(path) as text:
        for number, line in enumerate(text, 1):
            line = line.split("#", 1)[0].rstrip()
            if not line:
                continue
            if "=>" not in line:
                fail("%s:%d: expected 'entry => symbol'" % (path, number))
            key, symbol = (part.strip() for part in line.split("=>", 1))
            forms[key] = symbol
    return forms


def write(path, text):
    """Writes a file only when its text changes, so builds stay incremental."""
    if os.path.exists(path):
        with open(path) as old:
            if old.read() == text:
                return
    with open(path, "w") as out:
        out.write(text)


def library_outputs(args, entries, records, forms):
    """Writes the outputs for the logic library and returns the keys it used."""
    used = set()
    rows = []                                    # (MSVC name, target symbol, how, key, data)
    symbols = class_symbols(args, entries)
    for entry in entries:
        if entry.kind == "CXXDestructorDecl" and entry.exported:
            entry.msvc = symbols[(entry.owner, "dtor")]
        reason = needs_form(entry, records, forms)
        if entry.exported:
            target, how = entry.gcc, "same convention"
            if reason:
                if entry.key() not in forms:
                    fail("no MSVC form for %s (%s)" % (entry.key(), reason))
                target, how = forms[entry.key()], "MSVC form: " + reason
                used.add(entry.key())
            rows.append((entry.msvc, target, how, entry.key(), False))
        elif entry.virtual and reason:
            slot_key = entry.owner + " slots"
            if slot_key not in forms:
                fail("no MSVC-form table for %s (slot %s: %s)" % (entry.owner, entry.name, reason))
            used.add(slot_key)
    check_readings(args, [(e.msvc, expected_reading(e)) for e in entries if e.exported])
    for (owner, kind), name in sorted(symbols.items()):
        if kind != "vftable":
            continue
        check_readings(args, [(name, ["const %s::`vftable'" % owner])])
        key = owner + " vftable"
        if key not in forms:
            fail("no MSVC-form table for " + key)
        used.add(key)
        rows.append((name, forms[key], "MSVC-form table of operations", key, True))

    dll = os.path.basename(args.dll)
    link = ["; MinGW linker: each MSVC name of %s and the entry that serves it." % dll,
            "EXPORTS"]
    host = ["; Exports of %s as an MSVC-built host imports them." % dll,
            "LIBRARY %s" % dll, "EXPORTS"]
    header = ["// The MSVC names of every export of %s (generated)." % dll,
              "#pragma once", "static const char* const kMsvcExportNames[] = {"]
    table = []
    for msvc, target, how, key, data in sorted(rows):
        suffix = " DATA" if data else ""
        link.append("  %s=%s%s" % (msvc, target, suffix) if msvc != target else "  " + msvc)
        host.append("  " + msvc + suffix)
        header.append('    "%s",' % msvc)
        table.append("%s\t%s\t%s\t%s" % (key, msvc, target, how))
    header.append("};")
    write(args.out + ".mingw.def", "\n".join(link) + "\n")
    write(args.out + ".def", "\n".join(host) + "\n")
    write(args.out + ".names.h", "\n".join(header) + "\n")
    write(args.out + ".table.tsv", "\n".join(table) + "\n")
    return used


def host_outputs(args, entries, records, forms):
    """Writes the outputs for one host library and returns the keys it used."""
    used = set()
    dll = os.path.basename(args.dll)
    imports = ["; Import library of %s for GCC-built callers: GCC symbol == MSVC name." % dll,
               "LIBRARY %s" % dll, "EXPORTS"]
    exports = ["; MinGW linker: the MSVC names a stand-in %s exports." % dll, "EXPORTS"]
    table = []
    for entry in entries:
        reason = needs_form(entry, records, forms)
        if entry.exported:
            if reason:
                fail("host entry %s needs an MSVC form (%s)" % (entry.key(), reason))
            imports.append("  %s == %s" % (entry.gcc, entry.msvc) if entry.gcc != entry.msvc
                           else "  " + entry.msvc)
            if entry.gcc != entry.msvc:
                exports.append("  %s=%s" % (entry.msvc, entry.gcc))
            table.append("%s\t%s\t%s\t%s" % (entry.key(), entry.msvc, entry.gcc, "same convention"))
        elif entry.virtual and reason:
            if entry.key() not in forms:
                fail("no MSVC-form call for host slot %s (%s)" % (entry.key(), reason))
            used.add(entry.key())
            table.append("%s\t(slot)\t%s\t%s" % (entry.key(), forms[entry.key()],
                                                 "MSVC form: " + reason))
    check_readings(args, [(e.msvc, expected_reading(e)) for e in entries if e.exported])
    write(args.out + ".import.def", "\n".join(imports) + "\n")
    write(args.out + ".export.def", "\n".join(exports) + "\n")
    write(args.out + ".table.tsv", "\n".join(table) + "\n")
    return used


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--mode", choices=("library", "host"), required=True)
    parser.add_argument("--clang", default="clang++")
    parser.add_argument("--nm", default="llvm-nm")
    parser.add_argument("--undname", help="llvm-undname: check each name reads back as its entry")
    parser.add_argument("--shim", required=True, help="folder of the MSVC-mode windows.h")
    parser.add_argument("--include", action="append", default=[])
    parser.add_argument("--define", action="append", default=[])
    parser.add_argument("--header", action="append", required=True)
    parser.add_argument("--forms", required=True)
    parser.add_argument("--dll", required=True)
    parser.add_argument("--out", required=True, help="output path without extension")
    args = parser.parse_args()

    entries, records = named_entries(args)
    forms = read_forms(args.forms)
    if args.mode == "library":
        used = library_outputs(args, entries, records, forms)
    else:
        used = host_outputs(args, entries, records, forms)
    scope = {e.key() for e in entries} | {e.owner + " slots" for e in entries} \
        | {e.owner + " vftable" for e in entries}
    for key in forms:
        if key in scope and key not in used:
            fail("forms file names %s, which needs no MSVC form" % key)


if __name__ == "__main__":
    main()
