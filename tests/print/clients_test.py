"""The estimated trees read by the clients users have, in headless Chromium.

speedscope: the folded stacks of REPORT, served from 127.0.0.1 beside a copy
of the speedscope npm package, open in speedscope (its "#profileURL=" hash),
whose sandwich view then lists the functions with the most self time.

flame: the SVG of REPORT is well-formed and fetches nothing; a screenshot
holds its boxes; a click on a box (sent through the address's "#zoom=N")
zooms into it, its ancestors kept full width below and what lies beside it
hidden; a search ("#search=TEXT") highlights exactly the boxes whose names
match and covers the share of the time the folded lines through them hold.

Chromium runs with DNS mapped to nothing but 127.0.0.1 and with no profile
of the user's. Without chromium (or, for speedscope, the package setup.sh
installs into the build tree) the test is skipped with status 77.

Usage: clients_test.py TOOL SPEEDSCOPE_DIR speedscope|flame REPORT
"""
import functools
import html
import http.server
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import urllib.parse
import xml.etree.ElementTree as ElementTree
import zlib

TOOL, SPEEDSCOPE, CLIENT, REPORT = sys.argv[1:5]
SKIP = 77
failures = []


def check(label, condition, detail=""):
    if not condition:
        failures.append(f"{label}: {detail}")


def chromium_path():
    for name in (os.environ.get("CALLTREE_CHROMIUM", ""), "chromium", "chromium-browser"):
        if name and shutil.which(name):
            return shutil.which(name)
    return None


def export(args):
    done = subprocess.run([TOOL] + args + [REPORT], capture_output=True, timeout=600)
    if done.returncode != 0:
        sys.exit(f"{args}: status {done.returncode}: {done.stderr[:300]!r}")
    return done.stdout


class Server:
    """http.server on a free port of 127.0.0.1, serving `folder`, in a thread."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def chromium(work, url, *extra, budget_ms=20000):
    """Chromium's standard output for `url`, with its own profile in `work`,
    once the page has had `budget_ms` of virtual time."""
    command = [
        CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
        "--disable-extensions", "--disable-background-networking", "--disable-sync",
        "--disable-component-update", "--disable-default-apps", "--hide-scrollbars",
        "--user-data-dir=" + os.path.join(work, "chromium-profile"),
        "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
        f"--virtual-time-budget={budget_ms}", *extra, url]
    done = subprocess.run(command, capture_output=True, timeout=300, cwd=work)
    check(f"chromium {url}", done.returncode == 0, done.stderr[-500:])
    return done.stdout.decode("utf-8", "replace")


def folded_lines(text):
    """[(frames, weight)] of folded stacks: the weight after the last blank."""
    lines = []
    for line in text.decode("utf-8").splitlines():
        stack, weight = line.rsplit(" ", 1)
        lines.append((stack.split(";"), int(weight)))
    return lines


def through(lines, name):
    """The weight of the lines that pass through a frame named `name`."""
    return sum(weight for frames, weight in lines if name in frames)


def check_speedscope(work):
    if not os.path.isfile(os.path.join(SPEEDSCOPE, "index.html")):
        print(f"speedscope is not installed in {SPEEDSCOPE} (scripts/setup.sh installs it): "
              "skipped")
        sys.exit(SKIP)
    site = os.path.join(work, "site")
    shutil.copytree(SPEEDSCOPE, os.path.join(site, "speedscope"))
    # At 0.01% rather than the folded default, so that a large C++ report is a
    # few thousand lines: this checks that speedscope reads the format and
    # shows the functions, which the figures' own test does not; its load
    # of hundreds of megabytes would only outlast the page's time budget.
    folded = export(["--format", "folded", "--min-percent", "0.01"])
    with open(os.path.join(site, "profile.txt"), "wb") as out:
        out.write(folded)
    # The sandwich view lists the functions by their self time, most first.
    selves = {}
    for frames, weight in folded_lines(folded):
        selves[frames[-1]] = selves.get(frames[-1], 0) + weight
    heaviest = sorted(selves, key=lambda name: -selves[name])[:8]
    # speedscope fetches the file and draws the view after the page has
    # loaded; on a busy machine the page's virtual time can run out before
    # the fetch is answered, so a page without the names is asked again with
    # more time, up to three times.
    with Server(site) as server:
        profile = urllib.parse.quote(server.url("profile.txt"), safe="")
        for budget_ms in (20000, 60000, 120000):
            page = chromium(work, server.url(f"speedscope/index.html#profileURL={profile}"
                                             "&view=sandwich"),
                            "--window-size=1600,2400", "--dump-dom", budget_ms=budget_ms)
            shown = html.unescape(page)
            if all(name in shown for name in heaviest):
                break
    check("speedscope loaded the file", "profile.txt" in shown, page[-800:])
    for marker in ("Something went wrong", "Unrecognized format", "Failed to load"):
        check(f"speedscope: {marker}", marker not in shown)
    for name in heaviest:
        check(f"speedscope shows {name}", name in shown, f"{selves[name]} us")


class Png:
    """An 8-bit RGB or RGBA PNG, as Chromium writes its screenshots."""

    def __init__(self, path):
        with open(path, "rb") as source:
            data = source.read()
        assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
        at, idat = 8, b""
        while at < len(data):
            length, kind = struct.unpack(">I4s", data[at:at + 8])
            body = data[at + 8:at + 8 + length]
            if kind == b"IHDR":
                self.width, self.height, depth, colour = struct.unpack(">IIBB", body[:10])
                assert depth == 8 and colour in (2, 6), f"PNG depth {depth} colour {colour}"
                self.channels = 3 if colour == 2 else 4
            elif kind == b"IDAT":
                idat += body
            at += 12 + length
        raw = zlib.decompress(idat)
        stride = self.width * self.channels
        rows, previous = [], bytearray(stride)
        for y in range(self.height):
            start = y * (stride + 1)
            kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
            for x in range(stride):
                left = row[x - self.channels] if x >= self.channels else 0
                up = previous[x]
                corner = previous[x - self.channels] if x >= self.channels else 0
                if kind == 1:
                    row[x] = (row[x] + left) & 0xFF
                elif kind == 2:
                    row[x] = (row[x] + up) & 0xFF
                elif kind == 3:
                    row[x] = (row[x] + (left + up) // 2) & 0xFF
                elif kind == 4:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                    row[x] = (row[x] + guess) & 0xFF
            rows.append(row)
            previous = row
        self.rows = rows

    def pixel(self, x, y):
        at = x * self.channels
        return tuple(self.rows[y][at:at + 3])


def warm(pixel):
    """The flame graph's box colours: red to yellow, little blue."""
    r, g, b = pixel
    return r >= 200 and b <= 60


def check_flame(work):
    svg = export(["--format", "flame"])
    folded = folded_lines(export(["--format", "folded", "--min-percent", "0.05"]))
    total = sum(weight for _, weight in folded)
    path = os.path.join(work, "flame.svg")
    with open(path, "wb") as out:
        out.write(svg)
    text = svg.decode("utf-8")
    root = ElementTree.fromstring(svg)
    ns = {"s": "http://www.w3.org/2000/svg"}
    check("title says estimated", "estimated from call counts" in
          root.find("s:title", ns).text, root.find("s:title", ns).text)
    check("script", root.find("s:script", ns) is not None)
    for pattern in (r"\bhref=", r"url\(", r"@import", r"\bsrc="):
        check(f"nothing fetched ({pattern})", not re.search(pattern, text))
    boxes = []
    for g in root.find(".//s:g[@id='frames']", ns):
        rect = g.find("s:rect", ns)
        title = g.find("s:title", ns).text
        boxes.append({"name": title[:title.rfind(" (")], "x": float(rect.get("x")),
                      "w": float(rect.get("width")), "y": float(rect.get("y"))})
    check("boxes", len(boxes) >= 5, len(boxes))
    height = int(float(root.get("height")))

    # The screenshot: the root's row all box, and more boxes above it.
    shot = os.path.join(work, "flame.png")
    chromium(work, "file://" + path, f"--window-size=1200,{height}", f"--screenshot={shot}")
    png = Png(shot)
    root_row = int(boxes[0]["y"]) + 8
    row = [warm(png.pixel(x, root_row)) for x in range(12, 1188)]
    check("screenshot: the root's box", sum(row) > 0.9 * len(row), f"{sum(row)} of {len(row)}")
    above = sum(warm(png.pixel(x, y)) for y in range(0, root_row - 8, 4)
                for x in range(0, png.width, 4))
    check("screenshot: boxes above the root", above > 200, above)

    # A click on a box well inside the picture zooms into it.
    chosen = next((i for i, box in enumerate(boxes)
                   if box["y"] < boxes[0]["y"] and 100 < box["w"] < 1000), None)
    check("a box to zoom into", chosen is not None)
    if chosen is not None:
        page = chromium(work, "file://" + path + f"#zoom={chosen}", "--dump-dom")
        shown = {}
        for match in re.finditer(r'<g class="f[^"]*" data-box="(\d+)"(?: style="([^"]*)")?>'
                                 r'.*?<rect x="([^"]+)" y="[^"]+" width="([^"]+)"', page):
            shown[int(match.group(1))] = (match.group(2) or "", float(match.group(3)),
                                          float(match.group(4)))
        check("zoom: every box in the page", len(shown) == len(boxes), len(shown))
        if len(shown) == len(boxes):
            style, x, width = shown[chosen]
            check("zoom: the box across the width", abs(x - 10) < 0.01 and
                  abs(width - 1180) < 0.01, (x, width))
            check("zoom: the root below, faded", "opacity" in shown[0][0] and
                  abs(shown[0][2] - 1180) < 0.01, shown[0])
            hidden = [i for i, (style, _, _) in shown.items() if "none" in style]
            beside = [i for i, box in enumerate(boxes)
                      if box["x"] + box["w"] <= boxes[chosen]["x"] + 0.02 or
                      box["x"] >= boxes[chosen]["x"] + boxes[chosen]["w"] - 0.02]
            check("zoom: what lies beside is hidden", sorted(hidden) == sorted(beside),
                  (len(hidden), len(beside)))
            scale = 1180 / boxes[chosen]["w"]
            for i, box in enumerate(boxes):
                inside = (box["y"] < boxes[chosen]["y"] and i not in hidden)
                if inside:
                    check(f"zoom: box {i} scaled", abs(shown[i][2] - box["w"] * scale) < 0.05,
                          (shown[i][2], box["w"] * scale))

    # The search: the name with the most time below the root.
    name = max({box["name"] for box in boxes[1:]}, key=lambda n: through(folded, n))
    pattern = "^" + re.escape(name) + "$"
    page = chromium(work, "file://" + path + "#search=" + urllib.parse.quote(pattern, safe=""),
                    "--dump-dom")
    marked = re.findall(r'<g class="f match" data-box="(\d+)"', page)
    expected = [str(i) for i, box in enumerate(boxes) if box["name"] == name]
    check(f"search {name}: the matching boxes marked", marked == expected,
          (len(marked), len(expected)))
    check("search: highlighted", page.count('fill="rgb(230,0,230)"') == len(expected))
    matched = re.search(r'<text id="matched"[^>]*>Matched: ([\d.]+)%</text>', page)
    check("search: the share matched", matched is not None, page[-300:])
    if matched:
        share = 100 * through(folded, name) / total
        check("search: the share of the folded lines through it",
              abs(float(matched.group(1)) - share) < 0.02, (matched.group(1), share))


CHROMIUM = chromium_path()
if not CHROMIUM:
    print("chromium is not installed (scripts/setup.sh installs it): skipped")
    sys.exit(SKIP)
with tempfile.TemporaryDirectory(prefix="calltree-clients-") as work:
    if CLIENT == "speedscope":
        check_speedscope(work)
    else:
        check_flame(work)
if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"{CLIENT} on {os.path.basename(REPORT)}: ok")
