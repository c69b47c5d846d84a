"""Chromium's own trace of a running browser, through the DevTools protocol.

Selenium's execute_cdp_cmd gives no protocol events, and a trace arrives only
as events (Tracing.dataCollected), so this opens a connection of its own to
the browser that chromedriver started (its debuggerAddress), with nothing but
Python's standard library: the WebSocket handshake and frames of RFC 6455.

    with Trace(page.driver, ["devtools.timeline"]) as trace:
        ...                      # what to measure
    trace.events                 # the trace's events, as Chromium wrote them
"""
import base64
import json
import os
import socket
import struct
import urllib.parse
import urllib.request


class DevTools:
    """One WebSocket connection to the browser's DevTools endpoint."""

    def __init__(self, address):
        version = json.loads(urllib.request.urlopen(f"http://{address}/json/version").read())
        url = urllib.parse.urlparse(version["webSocketDebuggerUrl"])
        self.socket = socket.create_connection((url.hostname, url.port))
        key = base64.b64encode(os.urandom(16)).decode()
        self.socket.sendall((f"GET {url.path} HTTP/1.1\r\nHost: {url.netloc}\r\n"
                             "Upgrade: websocket\r\nConnection: Upgrade\r\n"
                             f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        self.pending = b""
        head = b""
        while b"\r\n\r\n" not in head:
            head += self._take(1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise ConnectionError(f"DevTools refused the connection: {head[:200]!r}")
        self.last_id = 0
        self.events = []

    def close(self):
        self.socket.close()

    def _take(self, count):
        while len(self.pending) < count:
            chunk = self.socket.recv(1 << 20)
            if not chunk:
                raise ConnectionError("DevTools closed the connection")
            self.pending += chunk
        taken, self.pending = self.pending[:count], self.pending[count:]
        return taken

    def _receive(self):
        message = b""
        while True:
            first, second = self._take(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._take(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._take(8))[0]
            payload = self._take(length)
            if first & 0x0F in (0x8, 0x9, 0xA):  # close, ping, pong
                continue
            message += payload
            if first & 0x80:  # the last frame of the message
                return json.loads(message)

    def _send(self, message):
        data = json.dumps(message).encode()
        mask = os.urandom(4)
        if len(data) < 126:
            head = struct.pack(">BB", 0x81, 0x80 | len(data))
        elif len(data) < 1 << 16:
            head = struct.pack(">BBH", 0x81, 0x80 | 126, len(data))
        else:
            head = struct.pack(">BBQ", 0x81, 0x80 | 127, len(data))
        masked = bytes(byte ^ mask[i % 4] for i, byte in enumerate(data))
        self.socket.sendall(head + mask + masked)

    def call(self, method, parameters=None):
        """Sends one command and returns its result; events meanwhile are kept."""
        self.last_id += 1
        self._send({"id": self.last_id, "method": method, "params": parameters or {}})
        while True:
            message = self._receive()
            if message.get("id") == self.last_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self.events.append(message)

    def next_event(self):
        return self.events.pop(0) if self.events else self._receive()


class Trace:
    """Chromium's trace of the given categories while the block runs."""

    def __init__(self, driver, categories):
        self.address = driver.capabilities["goog:chromeOptions"]["debuggerAddress"]
        self.categories = list(categories)
        self.events = []

    def __enter__(self):
        self.devtools = DevTools(self.address)
        self.devtools.call("Tracing.start", {"traceConfig": {"includedCategories": self.categories},
                                             "transferMode": "ReportEvents"})
        return self

    def __exit__(self, *exc):
        try:
            self.devtools.call("Tracing.end")
            while True:
                message = self.devtools.next_event()
                if message.get("method") == "Tracing.dataCollected":
                    self.events += message["params"]["value"]
                elif message.get("method") == "Tracing.tracingComplete":
                    break
        finally:
            self.devtools.close()


def key_timings(events):
    """Each keydown's Event Timing entry as the trace has it: unrounded, and
    for every key, not only those of 16 ms or more that the page's own
    PerformanceObserver is given. Times in ms on the page's clock."""
    return [event["args"]["data"] for event in events
            if event.get("name") == "EventTiming" and event.get("ph") == "b"
            and event["args"]["data"].get("type") == "keydown"]
