#!/usr/bin/env python3
"""check_readme.py - the README says what the tree does.

  check_readme.py examples README BIN_DIR SOURCE_DIR
      Runs every shell example of the README - a line "$ COMMAND" in a
      fenced block whose command calls qv - and compares what it prints
      with the lines below it, up to the next "$ " line or the end of the
      block. Conventions of the README's examples:
        - a line ending in "(on standard error)", "(exit status N)" or
          "(on standard error; exit status N)" after two or more blanks is
          a line of standard error; the others are standard output;
          without a status the command must exit 0;
        - a line "..." (any indentation) stands for any number of lines;
        - XXXX stands for four hexadecimal digits: the place of a runtime
          error (XXXX:XXXX) is an offset in the library's code, which
          moves whenever that code or the build's flags change;
        - paths under /tmp/ are paths in a fresh folder of the test; a
          trailing "# KEY=VALUE" comment on a command that sets QV_PROFILE
          writes that profile with [intl] KEY=VALUE first.
      Every command runs with QV_PROFILE naming an absent file, in
      SOURCE_DIR, with BIN_DIR first on PATH.
  check_readme.py packages README PACKAGE_LIST
      The README names every Debian package of the list.
  check_readme.py options README CMAKELISTS
      The README names every option(QV_...) of the top-level CMakeLists.txt.
"""
import os
import re
import subprocess
import sys
import tempfile

ANNOTATION = re.compile(r"^(.*?)\s{2,}\((on standard error)?(?:; )?(?:exit status (\d+))?\)$")


def fenced_blocks(text):
    block = None
    for line in text.splitlines():
        if line.startswith("```"):
            if block is None:
                block = []
            else:
                yield block
                block = None
        elif block is not None:
            block.append(line)


def examples(text):
    """(command, expected stdout lines, expected stderr lines, status)."""
    for block in fenced_blocks(text):
        current = None
        for line in block:
            if line.startswith("$ "):
                if current:
                    yield current
                command = line[2:]
                current = (command, [], [], [0]) if re.search(r"(^|[|;&]\s*|\s)qv\s", command + " ") else None
                continue
            if current is None:
                continue
            m = ANNOTATION.match(line)
            if m and (m.group(2) or m.group(3)):
                current[2].append(m.group(1))
                if m.group(3):
                    current[3][0] = int(m.group(3))
            else:
                current[1].append(line)
        if current:
            yield current


def line_pattern(expected):
    return re.compile(re.escape(expected).replace("XXXX", "[0-9A-F]{4}") + r"\Z")


def matches(expected, actual):
    """Expected lines against actual ones; "..." matches any run of lines."""
    if not expected:
        return not actual
    head = expected[0]
    if head.strip() == "...":
        return any(matches(expected[1:], actual[i:]) for i in range(len(actual) + 1))
    return bool(actual) and line_pattern(head).match(actual[0]) is not None and matches(expected[1:], actual[1:])


def check_examples(readme, bin_dir, source_dir):
    text = open(readme, encoding="utf-8").read()
    failures = 0
    count = 0
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ)
        env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "")
        env["QV_PROFILE"] = os.path.join(work, "none.ini")
        env["LC_ALL"] = "C"

        def local(s):
            return s.replace("/tmp/", work + "/")

        for command, out, err, status in examples(text):
            count += 1
            run = command
            comment = re.search(r"\s+#\s*(\w+)=(\S*)\s*$", run)
            if comment:
                run = run[: comment.start()]
                profile = re.search(r"QV_PROFILE=(\S+)", run)
                if profile:
                    with open(local(profile.group(1)), "w", encoding="utf-8") as f:
                        f.write("[intl]\n%s=%s\n" % (comment.group(1), comment.group(2)))
            result = subprocess.run(["sh", "-c", local(run)], cwd=source_dir, env=env,
                                    capture_output=True, text=True, timeout=60)
            got_out = result.stdout.splitlines()
            got_err = result.stderr.splitlines()
            want_out = [local(l) for l in out]
            want_err = [local(l) for l in err]
            if (result.returncode != status[0] or not matches(want_out, got_out)
                    or not matches(want_err, got_err)):
                failures += 1
                print("README example differs: $ %s" % command)
                print("  exit status %d, the README shows %d" % (result.returncode, status[0]))
                for name, want, got in (("standard output", want_out, got_out),
                                        ("standard error", want_err, got_err)):
                    if not matches(want, got):
                        print("  %s, the README shows:" % name)
                        print("".join("    | %s\n" % l for l in want), end="")
                        print("  the program printed:")
                        print("".join("    | %s\n" % l for l in got), end="")
    if count == 0:
        print("no examples found in %s" % readme)
        return 1
    print("%d README examples run, %d differ" % (count, failures))
    return 1 if failures else 0


def check_names(readme, names, what):
    text = open(readme, encoding="utf-8").read()
    missing = [n for n in names if not re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(n), text)]
    if missing:
        print("the README does not name the %s: %s" % (what, " ".join(missing)))
        return 1
    print("the README names all %d %s" % (len(names), what))
    return 0


def main(argv):
    mode = argv[1]
    if mode == "examples":
        return check_examples(argv[2], argv[3], argv[4])
    if mode == "packages":
        lines = open(argv[3], encoding="utf-8").read().splitlines()
        names = [l.split("#")[0].strip() for l in lines]
        return check_names(argv[2], [n for n in names if n], "Debian packages of %s" % argv[3])
    if mode == "options":
        names = re.findall(r"^\s*option\((QV_\w+)", open(argv[3], encoding="utf-8").read(), re.M)
        return check_names(argv[2], names, "build options")
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
