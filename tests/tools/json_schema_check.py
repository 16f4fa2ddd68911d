#!/usr/bin/python3
"""Validates vel_checker's --format json output against docs/findings.schema.json.

Runs the checker on each folder given (and on all of them in one run), checks
every document against the schema with python3-jsonschema, and checks what
the schema cannot: the exit status is the document's "exit" and that of the
text and SARIF forms, and each summary counts its folder's findings.

  json_schema_check.py CHECKER SCHEMA FOLDER...
"""
import json
import subprocess
import sys

import jsonschema


def run(checker, args):
    """Exit status and output of the checker."""
    proc = subprocess.run([checker] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=120)
    return proc.returncode, proc.stdout


def check(checker, validator, folders):
    """The problems of one run on the folders, as texts, and its number of findings."""
    status, out = run(checker, folders + ["--format", "json"])
    doc = json.loads(out)
    problems = ["%s: %s at %s" % (" ".join(folders), e.message, list(e.absolute_path))
                for e in validator.iter_errors(doc)]
    if doc.get("exit") != status:
        problems.append("%s: exit %d, the document says %r" % (folders, status, doc.get("exit")))
    for form in ("text", "sarif"):
        other, _ = run(checker, folders + ["--format", form])
        if other != status:
            problems.append("%s: exit %d as json, %d as %s" % (folders, status, other, form))
    for folder in doc.get("folders", []):
        summary = folder["summary"]
        findings = folder["findings"]
        errors = sum(1 for f in findings if f["severity"] == "error")
        if (summary["findings"], summary["errors"]) != (len(findings), errors):
            problems.append("%s: summary %r for %d findings" % (folder["folder"], summary,
                                                                len(findings)))
    return problems, sum(len(folder["findings"]) for folder in doc.get("folders", []))


def main():
    checker, schema_path, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    problems = []
    total = 0
    for folder in folders:
        found, count = check(checker, validator, [folder])
        problems += found
        total += count
    found, count = check(checker, validator, folders)
    problems += found
    if count != total:
        problems.append("all folders in one run: %d findings, one by one %d" % (count, total))
    for problem in problems:
        print(problem)
    if total == 0:
        print("no folder gave a finding: the schema of a finding went unchecked")
        return 1
    print("%d folders, %d findings: %s" % (len(folders), total,
                                           "valid" if not problems else "INVALID"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
