"""calltree-print -o FILE on what FILE can be: standard output or error by
any name (written into the stream), a FIFO or a device (written straight
into), a symbolic link (its target replaced) or a loop of them (refused), a
file with its own mode and owner (kept), what `>` writes in place (hard
links, a folder the user may not write, another user's file in a sticky
folder, /proc/self/comm), a read-only file and the report itself (refused),
FILE made a link to the report during the read (refused), and a run that
ends by a signal, Ctrl+C or the file size limit (no temporary left).

Usage: output_file_test.py SOURCE_DIR COMMAND...
COMMAND is how to start calltree-print (under Wine: the Wine wrapper first). Everything happens in a
temporary folder: no test touches /dev (a device node is made in the folder).
"""
import fcntl
import os
import pty
import re
import resource
import select
import shlex
import signal
import stat
import subprocess
import sys
import tempfile
import termios
import threading
import time

SOURCE_DIR = sys.argv[1]
TOOL = sys.argv[2:]
WINDOWS = TOOL[-1].endswith(".exe")
SAMPLE = SOURCE_DIR + "/examples/sample/prof.log"
failures = []


def check(label, condition, detail=""):
    if not condition:
        failures.append(f"{label}: {detail}")


def run(args, **options):
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.PIPE)
    done = subprocess.run(TOOL + args, timeout=120, **options)
    # A Windows console program writes its standard error in text mode.
    err = (done.stderr or b"").replace(b"\r\n", b"\n")
    return done.returncode, done.stdout, err


def read(path):
    """The file's bytes; "(missing)" when there is none (or it is no file)."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b"(missing)"


def write(path, data, mode=None):
    with open(path, "wb") as f:
        f.write(data)
    if mode is not None:
        os.chmod(path, mode)


def leftovers(folder):
    """The temporary files left anywhere under `folder`."""
    return [os.path.join(top, name) for top, _, names in os.walk(folder)
            for name in names if ".tmp" in name]


def size(path):
    """The file's size; 0 when it is gone."""
    try:
        return os.path.getsize(path)
    except OSError:
        return 0


def cannot_write(path, reason):
    return b"calltree-print: cannot write " + path.encode() + b": " + reason + b"\n"


def is_report(path):
    return b"calltree-print: cannot write " + path.encode() + b": it is the report being read\n"


DOT = run(["--format", "dot", SAMPLE])[1]
TEXT = run([SAMPLE])[1]
check("reference outputs", DOT.startswith(b"digraph") and TEXT.startswith(b"main [1]"),
      (DOT[:40], TEXT[:40]))


def report_itself(work):
    """-o naming the report, by any name: status 2, the report as it was."""
    report = os.path.join(work, "prof.log")
    write(report, read(SAMPLE))
    os.link(report, os.path.join(work, "hard.log"))
    cases = [("same name", report, [report], None),
             ("another spelling", os.path.join(work, ".", "prof.log"), [report], None),
             ("hard link", os.path.join(work, "hard.log"), [report], None)]
    # Wine has no file information for a standard handle that comes from a
    # Linux file (GetFileInformationByHandle fails), so this case is native.
    if not WINDOWS:
        cases.append(("standard input", report, ["-"], report))
        os.symlink("prof.log", os.path.join(work, "link.log"))
        cases.append(("symbolic link", os.path.join(work, "link.log"), [report], None))
    for label, output, args, stdin in cases:
        with open(stdin, "rb") if stdin else tempfile.TemporaryFile() as source:
            status, out, err = run(["-o", output] + args, stdin=source)
        check(f"report itself, {label}: status", status == 2, (status, err))
        check(f"report itself, {label}: message", err == is_report(output), err)
        check(f"report itself, {label}: nothing written", out == b"", out[:100])
        check(f"report itself, {label}: report kept", read(report) == read(SAMPLE))
    check("report itself: no temporary", leftovers(work) == [], leftovers(work))


def fifo(work):
    """A FIFO gets the whole result through its reader and stays a FIFO."""
    path = os.path.join(work, "pipe")
    os.mkfifo(path)
    received = []
    reader = threading.Thread(target=lambda: received.append(read(path)), daemon=True)
    reader.start()
    status, _, err = run(["--format", "dot", "-o", path, SAMPLE])
    reader.join(10)
    if reader.is_alive():  # nothing opened the FIFO: let the reader go
        os.close(os.open(path, os.O_WRONLY | os.O_NONBLOCK))
        reader.join(10)
    check("fifo status", status == 0, (status, err))
    check("fifo received", received == [DOT], received and received[0][:100])
    check("fifo stays", stat.S_ISFIFO(os.lstat(path).st_mode), oct(os.lstat(path).st_mode))
    check("fifo no temporary", leftovers(work) == [], leftovers(work))


def devices(work):
    """Device nodes of this folder stand in for /dev/null and /dev/full: the
    one takes the result, the other fails it with its reason; both stay."""
    made = []
    for name, minor in (("null", 3), ("full", 7)):
        try:
            os.mknod(os.path.join(work, name), 0o666 | stat.S_IFCHR, os.makedev(1, minor))
            made.append(name)
        except OSError as error:
            print(f"skipped: device {name}: {error}")
    for name in made:
        path = os.path.join(work, name)
        status, out, err = run(["-o", path, SAMPLE])
        if name == "null":
            check("null status", status == 0 and err == b"", (status, err))
        else:
            check("full status", status == 1, (status, err))
            check("full message", err == cannot_write(path, b"No space left on device"), err)
        check(f"{name} nothing on standard output", out == b"", out[:100])
        check(f"{name} stays a device", stat.S_ISCHR(os.lstat(path).st_mode),
              oct(os.lstat(path).st_mode))
    check("devices no temporary", leftovers(work) == [], leftovers(work))


def links(work):
    """Through a link (relative, absolute, a chain, dangling) the target is
    replaced and keeps its mode; the link stays as it was."""
    os.mkdir(os.path.join(work, "sub"))
    target = os.path.join(work, "sub", "out.dot")
    # (link, what it holds, where the result lands)
    cases = [("relative", "sub/out.dot", target),
             ("absolute", target, target),
             ("chain", "relative", target),
             ("dangling", "sub/new.dot", os.path.join(work, "sub", "new.dot"))]
    for name, text, lands in cases:
        if os.path.exists(target):
            os.chmod(target, 0o600)
        else:
            write(target, b"old", 0o600)
        link = os.path.join(work, name)
        if not os.path.lexists(link):
            os.symlink(text, link)
        status, _, err = run(["--format", "dot", "-o", link, SAMPLE])
        check(f"link {name} status", status == 0, (status, err))
        check(f"link {name} stays", os.path.islink(link) and os.readlink(link) == text,
              os.path.islink(link))
        check(f"link {name} target replaced", read(lands) == DOT, read(lands)[:100])
        if lands == target:
            check(f"link {name} target mode", stat.S_IMODE(os.stat(target).st_mode) == 0o600,
                  oct(os.stat(target).st_mode))
    # A link to an open file descriptor (as /dev/stdout is): into the pipe.
    stdout_link = os.path.join(work, "stdout")
    os.symlink("/proc/self/fd/1", stdout_link)
    status, out, err = run(["--format", "dot", "-o", stdout_link, SAMPLE])
    check("link to standard output", status == 0 and out == DOT, (status, err, out[:100]))
    check("link to standard output stays", os.path.islink(stdout_link))
    check("links no temporary", leftovers(work) == [], leftovers(work))


def as_user(uid):
    """Options that run a child as `uid` (root only)."""
    return {"user": uid, "group": uid, "extra_groups": []} if os.geteuid() == 0 else {}


def modes(work):
    """A replaced file keeps its permission bits, and as root its owner; a
    read-only file is refused as the shell's `>` refuses it, and as root
    written, as root's `>` writes it."""
    path = os.path.join(work, "out.txt")
    for mode in (0o600, 0o640, 0o604, 0o444):
        write(path, b"old", mode)
        status, _, err = run(["-o", path, SAMPLE])
        if os.geteuid() == 0 or mode & 0o200:
            check(f"mode {mode:o} status", status == 0, (status, err))
            check(f"mode {mode:o} replaced", read(path) == TEXT, read(path)[:100])
            check(f"mode {mode:o} kept", stat.S_IMODE(os.stat(path).st_mode) == mode,
                  oct(os.stat(path).st_mode))
        os.chmod(path, 0o644)
    if os.geteuid() == 0:
        write(path, b"old", 0o640)
        os.chown(path, 65534, 65534)
        status, _, err = run(["-o", path, SAMPLE])
        info = os.stat(path)
        check("owner kept", status == 0 and (info.st_uid, info.st_gid) == (65534, 65534),
              (status, err, info.st_uid, info.st_gid))
    # As a plain user (root drops to nobody for it): a 0444 file in a folder
    # the user may write is refused, before the report is read.
    folder = os.path.join(work, "shared")
    os.mkdir(folder)
    os.chmod(folder, 0o777)
    locked = os.path.join(folder, "locked.txt")
    write(locked, b"old", 0o444)
    user = as_user(65534)
    if user:
        os.chown(locked, 65534, 65534)
    status, out, err = run(["-o", locked, SAMPLE], **user)
    check("read-only status", status == 1, (status, err))
    check("read-only message",
          err == b"calltree-print: cannot write " + locked.encode() + b": Permission denied\n",
          err)
    check("read-only kept", read(locked) == b"old" and out == b"", read(locked)[:100])
    # The user's own 0644 file in the same folder is replaced, keeping its mode.
    own = os.path.join(folder, "own.txt")
    write(own, b"old", 0o644)
    if user:
        os.chown(own, 65534, 65534)
    status, _, err = run(["-o", own, SAMPLE], **user)
    check("own file status", status == 0 and read(own) == TEXT, (status, err))
    info = os.stat(own)
    check("own file kept", (stat.S_IMODE(info.st_mode), info.st_uid) ==
          (0o644, 65534 if user else os.geteuid()), (oct(info.st_mode), info.st_uid))
    check("modes no temporary", leftovers(work) == [], leftovers(work))


def file_size_limit(work):
    """ulimit -f: the write fails with its reason and status 1 (no SIGXFSZ),
    for FILE (kept as it was) and for standard output."""
    limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))
    path = os.path.join(work, "limited.txt")
    write(path, b"old")
    status, _, err = run(["-o", path, SAMPLE], preexec_fn=limit)
    check("size limit status", status == 1, (status, err))
    check("size limit message", err == cannot_write(path, b"File too large"), err)
    check("size limit kept", read(path) == b"old", read(path)[:100])
    with open(os.path.join(work, "stdout.txt"), "wb") as out:
        status, _, err = run([SAMPLE], stdout=out, preexec_fn=limit)
    check("size limit stdout status", status == 1, (status, err))
    check("size limit stdout message",
          err == b"calltree-print: cannot write the result: File too large\n", err)
    check("size limit no temporary", leftovers(work) == [], leftovers(work))


def large_report(work):
    """A report of 200,000 functions (38 MB), whose JSON takes tenths of a
    second to write."""
    report = os.path.join(work, "large.log")
    count = 200000
    with open(report, "w") as f:
        for i in range(1, count + 1):
            j = i % count + 1
            f.write(f"[{i}]     0.0    0.00    0.00       1         function_{i} [{i}]\n"
                    f"                0.00    0.00       1/1           function_{j} [{j}]\n"
                    "-----------------------------------------------\n")
    return report


def interrupt_writing(work, report, path, start, interrupt):
    """Starts a run writing the JSON of `report` to `path` (start(args) gives
    the process) and calls interrupt(process) once its temporary file (made
    before the read) has the first of the result in it. A run that ends before the poll sees the file is tried again.
    The exit status, or None when no run was caught writing."""
    for _ in range(5):
        write(path, b"old")
        child = start(["--json", "-o", path, report])
        seen = False
        while child.poll() is None and not seen:
            seen = any(size(name) > 0 for name in leftovers(work))
            if not seen:
                time.sleep(0.001)
        if seen:
            interrupt(child)
        status = child.wait(120)
        if seen:
            return status
    return None


def signals(work):
    """INT, TERM or HUP while the result is written: the process ends by that
    signal, the temporary file is gone and FILE is as it was. A signal the
    caller ignores (nohup) stays ignored."""
    report = large_report(work)
    path = os.path.join(work, "large.json")
    for number, ignored in ((signal.SIGINT, False), (signal.SIGTERM, False),
                            (signal.SIGHUP, False), (signal.SIGHUP, True)):

        def start_child(ignored=ignored, number=number):
            # Default actions, whatever the test's caller ignores (a shell's
            # background job ignores SIGINT).
            for each in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
                signal.signal(each, signal.SIG_IGN if ignored and each == number else signal.SIG_DFL)

        with tempfile.TemporaryFile() as sink:
            start = lambda args: subprocess.Popen(TOOL + args, stdout=sink, stderr=sink,
                                                  preexec_fn=start_child)
            status = interrupt_writing(work, report, path, start,
                                       lambda child, number=number: child.send_signal(number))
        label = f"{signal.Signals(number).name}{' ignored' if ignored else ''}"
        check(f"{label}: temporary seen while writing", status is not None)
        if ignored:
            check(f"{label}: run completes", status == 0 and read(path).startswith(b"{"),
                  (status, read(path)[:20]))
        else:
            check(f"{label}: ended by it", status == -number, status)
            check(f"{label}: FILE kept", read(path) == b"old", read(path)[:20])
        check(f"{label}: no temporary", leftovers(work) == [], leftovers(work))


TABLE = run(["--format", "table", SAMPLE])[1]


def streams(work):
    """FILE naming standard output or error, by any name, is written into
    that stream as `>` and tee write there: what the shell wrote before and
    after stays around it, in a file opened with >> or >; no temporary file
    takes the place of the file behind the stream."""
    log = os.path.join(work, "log.txt")
    os.symlink("/dev/stdout", os.path.join(work, "out-link"))
    tool = " ".join(shlex.quote(word) for word in TOOL)
    # (-o FILE, the stream it names, the shell's redirection of the group)
    cases = [("/dev/stdout", 1, ">>"), ("/dev/stdout", 1, ">"), ("/dev/stderr", 2, ">>"),
             ("/dev/stderr", 2, ">"), ("/dev/fd/1", 1, ">>"), ("/proc/self/fd/2", 2, ">>"),
             (os.path.join(work, "out-link"), 1, ">>"), (log, 1, ">>"), (log, 2, ">>"),
             ("/dev/fd/3", 3, ">>")]
    for name, number, redirection in cases:
        label = f"-o {name} {number}{redirection}"
        write(log, b"earlier\n")
        echo = f" >&{number}"
        script = (f"{{ echo HEADER{echo}; {tool} --format table -o {shlex.quote(name)} "
                  f"{shlex.quote(SAMPLE)}; echo \"status $?\"{echo}; echo FOOTER{echo}; }} "
                  f"{number}{redirection} {shlex.quote(log)}")
        done = subprocess.run(["sh", "-c", script], capture_output=True, timeout=120)
        before = b"earlier\n" if redirection == ">>" else b""
        check(f"{label}: around the result",
              read(log) == before + b"HEADER\n" + TABLE + b"status 0\nFOOTER\n",
              (read(log)[:300], done.stderr[:300]))
        check(f"{label}: nothing elsewhere", (number == 1 or done.stdout == b"") and
              (number == 2 or done.stderr == b""), (done.stdout[:100], done.stderr[:100]))
        check(f"{label}: the same file", not os.path.islink(log), os.lstat(log))
    status, _, err = run(["-o", "/dev/fd/9", SAMPLE])
    check("a stream not open", status == 1 and err == cannot_write("/dev/fd/9",
                                                                    b"Bad file descriptor"),
          (status, err))
    check("streams no temporary", leftovers(work) == [], leftovers(work))


def race(work):
    """Where FILE leads is checked again right before it is replaced or
    emptied: FILE made a link to the report (or to another file) while the
    reports are read is refused, the report and the other file untouched.
    NEW comes from a pipe the test holds: the run has read BASE and waits for
    the rest of NEW while FILE is swapped."""
    base = os.path.join(work, "base.log")
    write(base, read(SAMPLE))
    new = read(SAMPLE)
    out = os.path.join(work, "out.txt")
    other = os.path.join(work, "other.txt")
    # (label, FILE a second hard link (written in place), the link's new
    # target, status, message)
    cases = [("replaced", False, base, 2, is_report(out)),
             ("in place", True, base, 2, is_report(out)),
             ("replaced, another file", False, other, 1,
              cannot_write(out, b"it was moved or replaced while the report was read"))]
    for label, in_place, swapped_to, status, message in cases:
        for name in (out, out + ".2", other):
            if os.path.lexists(name):
                os.remove(name)
        write(out, b"old")
        write(other, b"other")
        if in_place:
            os.link(out, out + ".2")
        child = subprocess.Popen(TOOL + ["--diff", "-o", out, base, "-"], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        child.stdin.write(new[:4096])
        child.stdin.flush()
        # Taken from the pipe: BASE is read, so FILE was looked at before.
        waiting = bytearray(4)
        while child.poll() is None:
            fcntl.ioctl(child.stdin.fileno(), termios.FIONREAD, waiting)
            if int.from_bytes(waiting, sys.byteorder) == 0:
                break
            time.sleep(0.001)
        os.remove(out)
        os.symlink(swapped_to, out)
        got_out, got_err = child.communicate(new[4096:], timeout=120)
        check(f"race {label}: status", child.returncode == status, (child.returncode, got_err))
        check(f"race {label}: message", got_err == message, got_err)
        check(f"race {label}: kept", (read(base), read(other), got_out) ==
              (read(SAMPLE), b"other", b""), (read(base)[:40], read(other)[:40]))
        if in_place:
            check(f"race {label}: old file kept", read(out + ".2") == b"old", read(out + ".2"))
        check(f"race {label}: link kept", os.path.islink(out) and os.readlink(out) == swapped_to)
        check(f"race {label}: no temporary", leftovers(work) == [], leftovers(work))


def in_place(work):
    """What `>` writes in place: a file of two hard links (both names show
    the result), a special file of /proc, a name of 255 bytes (the temporary
    name stays short); a loop of links is refused with the system's words and
    kept. Only once the report is read: a failed read leaves FILE as it was."""
    path = os.path.join(work, "out.txt")
    write(path, b"old old old")
    os.link(path, os.path.join(work, "other-name.txt"))
    status, _, err = run(["-o", path, SAMPLE])
    check("hard links status", status == 0, (status, err))
    check("hard links both written", read(path) == TEXT and
          read(os.path.join(work, "other-name.txt")) == TEXT and os.stat(path).st_nlink == 2,
          read(os.path.join(work, "other-name.txt"))[:40])
    for report, expected in (("no/such/report.txt", 1), (os.path.join(SOURCE_DIR, "README.md"), 3)):
        write(path, b"old")
        status, _, err = run(["-o", path, report])
        check(f"in place, failed read {report}", status == expected and read(path) == b"old",
              (status, err, read(path)[:40]))
    status, _, err = run(["-o", "/proc/self/comm", SAMPLE])
    check("/proc/self/comm", status == 0 and err == b"", (status, err))
    long_name = os.path.join(work, "n" * 255)
    status, _, err = run(["-o", long_name, SAMPLE])
    check("long name", status == 0 and read(long_name) == TEXT, (status, err))
    os.remove(long_name)
    for name, text in (("loop-a", "loop-b"), ("loop-b", "loop-a"), ("self", "self")):
        os.symlink(text, os.path.join(work, name))
    for name in ("loop-a", "self"):
        link = os.path.join(work, name)
        status, out, err = run(["-o", link, SAMPLE])
        check(f"loop {name}", (status, out, err) ==
              (1, b"", cannot_write(link, b"Too many levels of symbolic links")), (status, err))
    check("loops kept", [os.readlink(os.path.join(work, name)) for name in
                         ("loop-a", "loop-b", "self")] == ["loop-b", "loop-a", "self"])
    check("in place no temporary", leftovers(work) == [], leftovers(work))


def plain_user(work):
    """As a plain user (root drops to nobody): a writable FILE in a folder
    the user may not write, and another user's 0666 FILE in a sticky folder,
    are written in place, keeping their owner; a new FILE in that folder is
    refused before the report is read."""
    user = as_user(65534)
    locked = os.path.join(work, "locked")
    os.mkdir(locked)
    path = os.path.join(locked, "out.txt")
    write(path, b"old", 0o666)
    os.chmod(locked, 0o555)
    try:
        inode = os.stat(path).st_ino
        status, _, err = run(["-o", path, SAMPLE], **user)
        check("read-only folder status", status == 0, (status, err))
        check("read-only folder written", read(path) == TEXT and os.stat(path).st_ino == inode,
              read(path)[:40])
        new = os.path.join(locked, "new.txt")
        # The report is missing: refusing FILE first is refusing it before the read.
        status, _, err = run(["-o", new, "no/such/report.txt"], **user)
        check("read-only folder, new FILE", (status, err) ==
              (1, cannot_write(new, b"Permission denied")), (status, err))
        check("read-only folder no temporary", leftovers(work) == [], leftovers(work))
    finally:
        os.chmod(locked, 0o755)
    if not user:
        print("skipped: sticky folder: another user's file needs root to make")
        return
    sticky = os.path.join(work, "sticky")
    os.mkdir(sticky)
    os.chmod(sticky, 0o1777)
    theirs = os.path.join(sticky, "theirs.txt")
    write(theirs, b"old", 0o666)
    status, _, err = run(["-o", theirs, SAMPLE], **user)
    info = os.stat(theirs)
    check("sticky folder status", status == 0, (status, err))
    check("sticky folder written", read(theirs) == TEXT and
          (info.st_uid, stat.S_IMODE(info.st_mode)) == (0, 0o666),
          (read(theirs)[:40], info.st_uid, oct(info.st_mode)))
    check("sticky folder no temporary", leftovers(work) == [], leftovers(work))


def windows_ctrl_c(work):
    """Ctrl+C on the console while the result is written (typed on the
    terminal that gives Wine's process its console): the temporary file is
    gone and FILE is as it was."""
    report = large_report(work)
    path = os.path.join(work, "large.json")
    master, slave = pty.openpty()
    # Read what the console shows, so that it never waits for the terminal.
    drain = threading.Thread(target=lambda: read_terminal(master), daemon=True)
    drain.start()
    # In a session of its own, as a program started on a terminal is: only
    # then does Wine take the typed Ctrl+C for a console event.
    with tempfile.TemporaryFile() as sink:
        start = lambda args: subprocess.Popen(TOOL + args, cwd=work, stdin=slave, stdout=slave,
                                              stderr=sink, start_new_session=True)
        status = interrupt_writing(work, report, path, start,
                                   lambda _: os.write(master, b"\x03"))
    os.close(slave)
    check("Ctrl+C: temporary seen while writing", status is not None)
    check("Ctrl+C: FILE kept", read(path) == b"old", (status, read(path)[:20]))
    check("Ctrl+C: no temporary", leftovers(work) == [], leftovers(work))


def read_terminal(master):
    """What the programs on the terminal `master` showed, once the last of
    them has ended (or a minute has passed with nothing shown)."""
    shown = b""
    while True:
        ready, _, _ = select.select([master], [], [], 60)
        try:
            data = os.read(master, 65536) if ready else b""
        except OSError:  # the terminal closed with the last program on it
            data = b""
        if not data:
            return shown
        shown += data


def strip_console(data):
    """The text of what Wine's console showed on a terminal."""
    return re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", data).replace(b"\r", b"")


def windows_devices(work):
    """NUL takes the result; CON shows it on the console (a terminal gives
    Wine's process one) and fails with a reason where there is none. No file
    of that name is made."""
    status, out, err = run(["-o", "NUL", SAMPLE], cwd=work)
    check("NUL status", status == 0 and err == b"" and out == b"", (status, err, out[:100]))
    with tempfile.TemporaryFile() as empty:
        status, _, err = run(["-o", "CON", SAMPLE], cwd=work, stdin=empty)
    check("CON without a console", status == 1 and
          err == b"calltree-print: cannot write CON: No such device or address\n",
          (status, err))
    master, slave = pty.openpty()
    child = subprocess.Popen(TOOL + ["-o", "CON", "--top", "2", SAMPLE], cwd=work, stdin=slave,
                             stdout=slave, stderr=subprocess.PIPE)
    os.close(slave)
    shown = strip_console(read_terminal(master))
    os.close(master)
    status = child.wait(120)
    check("CON status", status == 0, (status, child.stderr.read()))
    for line in TEXT.split(b"\n\n")[0].split(b"\n") + [b"evaluate [2]  total calls 600006"]:
        check("CON shows the result", line in shown, (line, shown[:300]))
    check("no device files made", os.listdir(work) == [], os.listdir(work))


def windows_read_only(work):
    """A file with the read-only attribute is refused and kept (Wine gives a
    file without write permission that attribute, as attrib +r does)."""
    path = os.path.join(work, "locked.txt")
    write(path, b"old", 0o444)
    status, out, err = run(["-o", path, SAMPLE])
    check("read-only status", status == 1 and out == b"", (status, err))
    check("read-only message", err == b"calltree-print: cannot write " + path.encode() +
          b": Permission denied\n", err)
    check("read-only kept", read(path) == b"old", read(path)[:100])
    os.chmod(path, 0o644)
    check("read-only no temporary", leftovers(work) == [], leftovers(work))


def windows_in_place(work):
    """A file of two hard links is written in place (both names show the
    result); a name of 250 characters is replaced (the temporary name stays
    short)."""
    path = os.path.join(work, "out.txt")
    write(path, b"old")
    os.link(path, os.path.join(work, "other-name.txt"))
    status, _, err = run(["-o", path, SAMPLE])
    check("hard links status", status == 0, (status, err))
    check("hard links both written", read(os.path.join(work, "other-name.txt")) == TEXT,
          read(os.path.join(work, "other-name.txt"))[:40])
    long_name = "n" * 250
    status, _, err = run(["-o", long_name, SAMPLE], cwd=work)
    check("long name", status == 0 and read(os.path.join(work, long_name)) == TEXT, (status, err))
    check("in place no temporary", leftovers(work) == [], leftovers(work))


def set_aside_room(work):
    """A large result replacing a file: the room the file system set aside
    for it ahead of the writes is given back, so FILE holds the result and
    takes no more blocks than its size needs."""
    report = large_report(work)
    path = os.path.join(work, "large.json")
    write(path, b"old" * 100000)
    status, expected, err = run(["--json", report])
    check("room stdout status", status == 0, (status, err))
    status, out, err = run(["--json", "-o", path, report])
    check("room status", (status, out, err) == (0, b"", b""), (status, out, err))
    check("room result", read(path) == expected, len(read(path)))
    used = os.stat(path).st_blocks * 512
    check("room given back", used <= len(expected) + 65536, (used, len(expected)))
    check("room no temporary", leftovers(work) == [], leftovers(work))


cases = [report_itself]
if WINDOWS:
    cases += [windows_devices, windows_read_only, windows_ctrl_c, windows_in_place]
else:
    cases += [fifo, devices, links, modes, file_size_limit, signals, streams, race, in_place,
              plain_user, set_aside_room]
for case in cases:
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o755)  # a plain user reaches what it needs inside
        case(work)

for failure in failures:
    print("FAIL", failure)
print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
