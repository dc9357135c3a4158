"""The real program in a pseudo-terminal of 80 x 25 cells, for the benchmarks:
started in a folder of its own, its output read as a terminal would, keys
typed, and its processor time and memory read from the system while it runs.
"""
import fcntl
import os
import re
import select
import signal
import struct
import termios
import time

ENVIRONMENT = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin",
               "HOME": "/tmp"}
PROMPT = b"Action?"


def start(argv, cwd):
    """The process id and the terminal's descriptor of argv started in cwd,
    the terminal its controlling one. Spawned, not forked: a forked child of
    this script runs the interpreter for some milliseconds before it reaches
    the exec, and the system counts that time as the program's."""
    master, slave = os.openpty()
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    here = os.getcwd()
    os.chdir(cwd)
    try:
        # A new session's leader that opens a terminal makes it its own.
        pid = os.posix_spawn(argv[0], argv, ENVIRONMENT, setsid=True, file_actions=[
            (os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
            (os.POSIX_SPAWN_DUP2, 0, 1),
            (os.POSIX_SPAWN_DUP2, 0, 2)])
    finally:
        os.chdir(here)
        os.close(slave)
    return pid, master


def read_some(fd, timeout=1.0):
    """What the program wrote within the timeout; b"" once it has gone."""
    ready, _, _ = select.select([fd], [], [], timeout)
    if not ready:
        return None
    try:
        return os.read(fd, 65536)
    except OSError:
        return b""


def wait_for_end(pid, fd):
    """The exit code, once everything the program wrote has been read."""
    while read_some(fd) != b"":
        pass
    os.close(fd)
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status)


def runnable_seconds(pid):
    """The time the process has been on a processor or waiting for one, in
    seconds: its run less the time it slept, which is the pauses'."""
    with open(f"/proc/{pid}/schedstat") as f:
        on_cpu, waiting, _ = f.read().split()
    return (int(on_cpu) + int(waiting)) / 1e9


def peak_kb(pid):
    """The process's peak resident memory so far, in KB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def to_first_prompt(orx, cwd, document="DOC.TXT"):
    """Runs orx on the document in cwd up to its first review prompt, then
    ends it. Returns the time to the prompt, the same less the pauses, the
    peak memory in KB and the number of unknown words the prompt counts."""
    began = time.perf_counter()
    pid, fd = start([orx, document], cwd)
    output = b""
    while PROMPT not in output:
        more = read_some(fd, 30)
        if not more:
            wait_for_end(pid, fd)
            raise RuntimeError(f"{orx} ended before its first prompt")
        output += more
    elapsed = time.perf_counter() - began
    runnable, peak = runnable_seconds(pid), peak_kb(pid)
    os.kill(pid, signal.SIGTERM)
    wait_for_end(pid, fd)
    counted = re.search(rb"Word 1 of (\d+)", output)
    return elapsed, runnable, peak, int(counted.group(1)) if counted else 0
