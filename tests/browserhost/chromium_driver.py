#!/usr/bin/env python3
"""Headless Chromium with our extension, driven over the DevTools protocol on a pipe, for the
tests and the benchmark under Wine: the Windows program writes commands as files into a folder
(cmd-1.json, cmd-2.json, ...) and waits for the answers (res-1.json, ...). Pages are served from
folders of HTML files on a local port; every host name resolves to it, so a page of
http://www.naver.com/ comes from here. The host manifest names a launcher script that runs the
host program under Wine in the caller's prefix.

Commands: {"op": "open", "url": U, "limit_ms": N}: loads U in a new tab and waits until the
extension's script in every frame has come to its outcome; answers each frame's address,
outcome and inputs (name, type, value) and the page's uncaught exceptions.
{"op": "bench", "url": U, "loads": N}: loads U N times in one tab; answers, for each load, the
milliseconds from DOMContentLoaded to the last field written (the page sees the writes as input
events). {"op": "quit"}.

Answers are lines of tab-separated fields (tab, newline and backslash escaped as \t, \n, \\):
"complete 1|0", "frame URL OUTCOME", "input NAME TYPE VALUE" (of the frame before), "exception
TEXT", "ms VALUE|none", "browser PRODUCT", "error TEXT"."""

import argparse
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

OUTCOME_PENDING = (None, "asked")


class PageServer(http.server.ThreadingHTTPServer):
    daemon_threads = True


def make_handler(folders):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            name = self.path.split("?")[0].rstrip("/").rsplit("/", 1)[-1] or "index.html"
            for folder in folders:
                path = os.path.join(folder, name)
                if os.path.isfile(path):
                    with open(path, "rb") as f:
                        body = f.read()
                    self.send_response(200)
                    self.send_header("Content-Type", "text/html")
                    self.send_header("Content-Length", str(len(body)))
                    self.send_header("Cache-Control", "no-store")
                    self.end_headers()
                    self.wfile.write(body)
                    return
            self.send_error(404)

        def log_message(self, *args):
            pass

    return Handler


class DevTools:
    """The DevTools protocol over --remote-debugging-pipe: NUL-ended JSON both ways."""

    def __init__(self, to_browser, from_browser):
        self.to_browser = to_browser
        self.from_browser = from_browser
        self.next_id = 1
        self.lock = threading.Condition()
        self.results = {}
        self.events = []
        self.closed = False
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        buffer = b""
        while True:
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                break
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                with self.lock:
                    if "id" in message:
                        self.results[message["id"]] = message
                    else:
                        self.events.append(message)
                    self.lock.notify_all()
        with self.lock:
            self.closed = True
            self.lock.notify_all()

    def send(self, method, params=None, session=None):
        with self.lock:
            ident = self.next_id
            self.next_id += 1
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        return ident

    def call(self, method, params=None, session=None, timeout=10.0):
        ident = self.send(method, params, session)
        deadline = time.monotonic() + timeout
        with self.lock:
            while ident not in self.results:
                left = deadline - time.monotonic()
                if left <= 0 or self.closed:
                    raise RuntimeError("no answer to " + method)
                self.lock.wait(left)
            message = self.results.pop(ident)
        if "error" in message:
            raise RuntimeError(method + ": " + json.dumps(message["error"]))
        return message.get("result", {})

    def take_events(self, wait=0.0):
        with self.lock:
            if not self.events and wait > 0:
                self.lock.wait(wait)
            events, self.events = self.events, []
        return events


class Tab:
    """One page with its out-of-process frames, and the extension's script worlds in them."""

    def __init__(self, tools, extension_name, extension_id):
        self.tools = tools
        self.extension_name = extension_name
        self.extension_origin = "chrome-extension://" + extension_id
        self.target = tools.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = tools.call("Target.attachToTarget", {"targetId": self.target, "flatten": True})["sessionId"]
        self.sessions = {}  # session -> Runtime enabled
        self.worlds = {}  # (session, context id) -> frame id
        self.exceptions = []
        self.loaded = False
        self.content_loaded = False
        self._enable(self.session)
        tools.call("Page.enable", session=self.session)

    def _enable(self, session):
        self.sessions[session] = False
        self.tools.send("Runtime.enable", session=session)
        self.tools.send("Target.setAutoAttach", {"autoAttach": True, "waitForDebuggerOnStart": False, "flatten": True},
                        session=session)
        # Known once Runtime.enable is through: every context made before it has been reported.
        self.tools.call("Runtime.runIfWaitingForDebugger", session=session)
        self.sessions[session] = True

    def pump(self, wait=0.0):
        for event in self.tools.take_events(wait):
            method, params, session = event.get("method"), event.get("params", {}), event.get("sessionId")
            if method == "Target.attachedToTarget" and session in self.sessions:
                self._enable(params["sessionId"])
            elif method == "Target.detachedFromTarget":
                gone = params.get("sessionId")
                self.sessions.pop(gone, None)
                self.worlds = {k: v for k, v in self.worlds.items() if k[0] != gone}
            elif method == "Runtime.executionContextCreated" and session in self.sessions:
                context = params["context"]
                aux = context.get("auxData", {})
                ours = context.get("name") == self.extension_name or context.get("origin", "").startswith(self.extension_origin)
                if aux.get("type") == "isolated" and ours:
                    self.worlds[(session, context["id"])] = aux.get("frameId")
            elif method == "Runtime.executionContextDestroyed":
                self.worlds.pop((session, params.get("executionContextId")), None)
            elif method == "Runtime.executionContextsCleared":
                self.worlds = {k: v for k, v in self.worlds.items() if k[0] != session}
            elif method == "Runtime.exceptionThrown" and session in self.sessions:
                self.exceptions.append(params["exceptionDetails"].get("text", "") + " " +
                                       json.dumps(params["exceptionDetails"].get("exception", {}).get("description", "")))
            elif method == "Page.loadEventFired" and session == self.session:
                self.loaded = True
            elif method == "Page.domContentEventFired" and session == self.session:
                self.content_loaded = True

    def frames(self):
        expression = ("JSON.stringify({url: location.href, origin: location.origin, outcome: globalThis.kelvaraFillOutcome ?? null,"
                      " inputs: Array.from(document.getElementsByTagName('input')).map(i => ({name: i.getAttribute('name') || '',"
                      " type: i.getAttribute('type') || '', value: i.value}))})")
        found = []
        for (session, context) in list(self.worlds):
            try:
                result = self.tools.call("Runtime.evaluate", {"expression": expression, "contextId": context,
                                                              "returnByValue": True}, session=session)
                found.append(json.loads(result["result"]["value"]))
            except (RuntimeError, KeyError):
                pass  # the frame went away meanwhile
        return found

    def open(self, url, limit_ms):
        self.loaded = False
        self.tools.call("Page.navigate", {"url": url}, session=self.session)
        deadline = time.monotonic() + limit_ms / 1000.0
        while time.monotonic() < deadline:
            self.pump(0.01)
            if not self.loaded:
                continue
            frames = self.frames()
            # Every frame session has the extension's world, and each world has its outcome.
            sessions_with_world = {s for (s, _) in self.worlds}
            if (all(self.sessions.values()) and sessions_with_world == set(self.sessions) and frames
                    and all(f["outcome"] not in OUTCOME_PENDING for f in frames)):
                return {"frames": frames, "exceptions": self.exceptions, "complete": True}
        return {"frames": self.frames(), "exceptions": self.exceptions, "complete": False}

    def close(self):
        self.tools.call("Target.closeTarget", {"targetId": self.target})


# In the page's own world: the time of DOMContentLoaded and of each input event the extension's
# writes raise.
TIMING_SCRIPT = """
window.__fill = {ready: null, writes: []};
document.addEventListener('DOMContentLoaded', () => { window.__fill.ready = performance.now(); }, true);
document.addEventListener('input', () => { window.__fill.writes.push(performance.now()); }, true);
"""


def bench(tab, url, loads, fields, limit_ms):
    tools = tab.tools
    script = tools.call("Page.addScriptToEvaluateOnNewDocument", {"source": TIMING_SCRIPT}, session=tab.session)
    times = []
    try:
        for _ in range(loads):
            tab.loaded = False
            tools.call("Page.navigate", {"url": url}, session=tab.session)
            deadline = time.monotonic() + limit_ms / 1000.0
            value = None
            while time.monotonic() < deadline:
                tab.pump(0.005)
                result = tools.call("Runtime.evaluate", {"expression": "JSON.stringify(window.__fill || null)",
                                                         "returnByValue": True}, session=tab.session)
                value = json.loads(result["result"].get("value") or "null")
                if value and value["ready"] is not None and len(value["writes"]) >= fields:
                    break
            if not value or value["ready"] is None or len(value["writes"]) < fields:
                times.append(None)
            else:
                times.append(value["writes"][fields - 1] - value["ready"])
    finally:
        tools.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]}, session=tab.session)
    return {"ms": times}


def write_host(profile, host_exe, manifest_template, extension_id):
    """The host manifest in the profile's NativeMessagingHosts folder and its Wine launcher."""
    prefix = os.environ.get("WINEPREFIX")
    if not prefix:
        raise RuntimeError("WINEPREFIX is not set: the host would run in another Wine prefix")
    launcher = os.path.join(profile, "kelvara-browser-host.sh")
    with open(launcher, "w") as f:
        f.write("#!/bin/sh\n")
        f.write("export WINEPREFIX='%s' WINEDEBUG=-all LC_ALL=%s\n" % (prefix, os.environ.get("LC_ALL", "ko_KR.UTF-8")))
        f.write("exec wine '%s' \"$@\"\n" % host_exe)
    os.chmod(launcher, 0o755)
    with open(manifest_template) as f:
        manifest = json.load(f)
    manifest["path"] = launcher
    if manifest["allowed_origins"] != ["chrome-extension://%s/" % extension_id]:
        raise RuntimeError("the host manifest does not allow exactly our extension")
    folder = os.path.join(profile, "NativeMessagingHosts")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, manifest["name"] + ".json"), "w") as f:
        json.dump(manifest, f)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--commands", help="folder of cmd-N.json / res-N.json")
    parser.add_argument("--shot", nargs=2, metavar=("URL", "PNG"),
                        help="instead of commands: open URL, wait for the fill, save a screenshot; "
                             "exit status 0 when the page was filled")
    parser.add_argument("--extension", required=True)
    parser.add_argument("--extension-id", required=True)
    parser.add_argument("--host-exe", required=True)
    parser.add_argument("--host-manifest", required=True)
    parser.add_argument("--pages", action="append", required=True)
    parser.add_argument("--no-extension", action="store_true", help="the reference: the same browser without it")
    args = parser.parse_args()
    if not args.commands and not args.shot:
        parser.error("--commands or --shot")
    # Ended by the test (SIGTERM): still close the browser and remove the profile.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))

    with open(os.path.join(args.extension, "manifest.json"), encoding="utf-8") as f:
        extension_name = json.load(f)["name"]
    server = PageServer(("127.0.0.1", 0), make_handler(args.pages))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    profile = tempfile.mkdtemp(prefix="kelvara-chromium-")
    browser = None
    try:
        write_host(profile, args.host_exe, args.host_manifest, args.extension_id)
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()

        def child_fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        command = ["chromium", "--headless=new", "--remote-debugging-pipe", "--user-data-dir=" + profile,
                   "--no-first-run", "--no-default-browser-check", "--disable-gpu", "--disable-background-networking",
                   "--disable-features=DisableLoadExtensionCommandLineSwitch",
                   "--host-resolver-rules=MAP * 127.0.0.1:%d" % server.server_address[1]]
        if not args.no_extension:
            command += ["--load-extension=" + args.extension, "--disable-extensions-except=" + args.extension]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        log = os.path.join(args.commands or profile, "chromium.log")
        browser = subprocess.Popen(command, preexec_fn=child_fds, close_fds=False, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=open(log, "w"))
        os.close(to_browser_r)
        os.close(from_browser_w)
        tools = DevTools(to_browser_w, from_browser_r)
        version = tools.call("Browser.getVersion", timeout=30)
        if args.shot:
            return shoot(tools, extension_name, args.extension_id, *args.shot)
        respond(args.commands, 0, {"browser": version.get("product")})
        serve_commands(args, tools, extension_name)
    except Exception as error:  # reported to the waiting test rather than lost
        if args.commands:
            respond(args.commands, 0, {"error": repr(error)})
        raise
    finally:
        if browser:
            browser.terminate()
            try:
                browser.wait(10)
            except subprocess.TimeoutExpired:
                browser.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


def escape(value):
    return str(value).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def answer_lines(answer):
    lines = []
    if "browser" in answer:
        lines.append(["browser", answer["browser"]])
    if "error" in answer:
        lines.append(["error", answer["error"]])
    if "complete" in answer:
        lines.append(["complete", 1 if answer["complete"] else 0])
    for frame in answer.get("frames", []):
        lines.append(["frame", frame["url"], frame["outcome"] or "pending"])
        lines += [["input", i["name"], i["type"], i["value"]] for i in frame["inputs"]]
    lines += [["exception", text] for text in answer.get("exceptions", [])]
    lines += [["ms", "none" if ms is None else "%.3f" % ms] for ms in answer.get("ms", [])]
    if "ok" in answer:
        lines.append(["ok"])
    return "".join("\t".join(escape(field) for field in line) + "\n" for line in lines)


def shoot(tools, extension_name, extension_id, url, png):
    """The page as the user sees it once the extension is done with it."""
    import base64
    tab = Tab(tools, extension_name, extension_id)
    tools.call("Emulation.setDeviceMetricsOverride", {"width": 800, "height": 480, "deviceScaleFactor": 1,
                                                     "mobile": False}, session=tab.session)
    answer = tab.open(url, 30000)
    for frame in answer["frames"]:
        print("%s: %s" % (frame["url"], frame["outcome"]))
    shot = tools.call("Page.captureScreenshot", {"format": "png"}, session=tab.session)
    with open(png, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    top = [f for f in answer["frames"] if f["url"] == url]
    return 0 if top and top[0]["outcome"] == "filled" else 1


def respond(folder, number, answer):
    part = os.path.join(folder, "res-%d.part" % number)
    with open(part, "w", encoding="utf-8") as f:
        f.write(answer_lines(answer))
    os.rename(part, os.path.join(folder, "res-%d.txt" % number))


def serve_commands(args, tools, extension_name):
    number = 1
    tab = None
    while True:
        path = os.path.join(args.commands, "cmd-%d.json" % number)
        if not os.path.exists(path):
            if tab:
                tab.pump()
            time.sleep(0.01)
            continue
        with open(path) as f:
            command = json.load(f)
        op = command["op"]
        try:
            if op == "quit":
                respond(args.commands, number, {"ok": True})
                return
            if op == "open":
                page = Tab(tools, extension_name, args.extension_id)
                try:
                    answer = page.open(command["url"], command.get("limit_ms", 10000))
                finally:
                    page.close()
            elif op == "bench":
                if tab is None:
                    tab = Tab(tools, extension_name, args.extension_id)
                answer = bench(tab, command["url"], command["loads"], command.get("fields", 2),
                               command.get("limit_ms", 10000))
            else:
                answer = {"error": "unknown command " + op}
        except Exception as error:
            answer = {"error": repr(error)}
        respond(args.commands, number, answer)
        number += 1


if __name__ == "__main__":
    sys.exit(main())
