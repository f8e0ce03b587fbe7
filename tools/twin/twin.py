#!/usr/bin/env python3
"""The host's hands on the board twin (tools/board-twin.sh), over the sockets
QEMU offers:
  twin.py qmp SOCK JSON            one QMP command; prints its "return"
  twin.py screendump SOCK FILE     the emulated display as a PNG
  twin.py key SOCK QCODE [MS]      a key pressed and held MS ms (default 100)
  twin.py gps SOCK FILE            the receiver's sentences, one second of
                                   them a second, on the serial port's socket
  twin.py agent SOCK COMMAND       a shell command run as root in the guest;
                                   prints its output, exits with its status
"""
import json
import os
import socket
import sys
import time


def connect(path, timeout=30.0):
    # The socket appears a moment after QEMU starts.
    end = time.time() + timeout
    while True:
        try:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(path)
            return s
        except OSError:
            s.close()
            if time.time() > end:
                raise
            time.sleep(0.2)


class Qmp:
    def __init__(self, path):
        self.sock = connect(path)
        self.file = self.sock.makefile("rwb", buffering=0)
        self._read()  # the greeting
        self.execute("qmp_capabilities")

    def _read(self):
        while True:
            line = self.file.readline()
            if not line:
                raise ConnectionError("QMP closed")
            reply = json.loads(line)
            if "event" not in reply:
                return reply

    def execute(self, command, **arguments):
        message = {"execute": command}
        if arguments:
            message["arguments"] = arguments
        self.file.write(json.dumps(message).encode() + b"\n")
        reply = self._read()
        if "error" in reply:
            raise RuntimeError(f"{command}: {reply['error'].get('desc')}")
        return reply.get("return")


def key_event(qcode, down):
    return {"type": "key", "data": {"down": down, "key": {"type": "qcode", "data": qcode}}}


def main(argv):
    what, path = argv[1], argv[2]
    if what == "qmp":
        message = json.loads(argv[3])
        print(json.dumps(Qmp(path).execute(message["execute"], **message.get("arguments", {}))))
    elif what == "screendump":
        Qmp(path).execute("screendump", filename=argv[3], format="png")
    elif what == "key":
        qmp = Qmp(path)
        qmp.execute("input-send-event", events=[key_event(argv[3], True)])
        time.sleep(int(argv[4] if len(argv) > 4 else 100) / 1000.0)
        qmp.execute("input-send-event", events=[key_event(argv[3], False)])
    elif what == "gps":
        with open(argv[3], "rb") as f:
            lines = f.read().splitlines(keepends=True)
        # A second starts with its RMC sentence.
        seconds, current = [], []
        for line in lines:
            if line.startswith(b"$GPRMC") and current:
                seconds.append(b"".join(current))
                current = []
            current.append(line)
        seconds.append(b"".join(current))
        # The machine may be ended and booted again: the feed reconnects.
        n = 0
        while True:
            try:
                sock = connect(path, timeout=600.0)
                start, sent = time.time(), 0
                while True:
                    sock.sendall(seconds[n % len(seconds)])
                    n += 1
                    sent += 1
                    time.sleep(max(0.0, start + sent - time.time()))
            except OSError:
                time.sleep(1.0)
    elif what == "agent":
        sock = connect(path)
        # Until the guest's shell is up, the command waits in QEMU's buffer.
        sock.settimeout(float(os.environ.get("TWIN_AGENT_TIMEOUT", "120")))
        marker = "__twin_%d__" % time.time_ns()
        sock.sendall(f"( {argv[3]} ) 2>&1; echo {marker} $?\n".encode())
        data = b""
        while marker.encode() not in data or not data.endswith(b"\n"):
            chunk = sock.recv(65536)
            if not chunk:
                raise ConnectionError("agent closed")
            data += chunk
        text = data.decode(errors="replace")
        body, _, tail = text.rpartition(marker)
        sys.stdout.write(body)
        return int(tail.split()[0])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
