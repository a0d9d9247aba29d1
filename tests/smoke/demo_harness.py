"""The pieces every run of the real client in the demo world shares: the demo
data and the test server with the demo world, an Xvfb display, the scripted
login through the form, screenshots and the states read from them (and
whether a frame is on the screen), the client's connections read from /proc,
and stopping what was started. Used by the smoke and display-loss tests and
by tools/soak.

Every wait is for a state the test can see (a window, a presented frame, a
screen, a connection), bounded only to end a run that hangs: none sleeps a
fixed time in the hope that the client got somewhere meanwhile."""
import os
import shutil
import struct
import subprocess
import time
import zlib

WINDOW_NAME = "Tavrin Kelmo"
# Written last into the build's copy of the demo installation
# (tools/demo_data/CMakeLists.txt).
DEMO_DATA_STAMP = "demo-data.stamp"
# The game view on the screen (the client's window covers the 1280x720 Xvfb
# screen from its corner).
GAME_VIEW = (10, 7, 1048, 669)
# From the splash through the login form: the title menu, the login button,
# ID, the password field, password, log in.
LOGIN_STEPS = [("key", "space"), ("key", "Return"), ("type", "demo"), ("key", "Tab"),
               ("type", "demo"), ("key", "Return")]


def xdotool(env, *args, check=True, timeout=60):
    """Runs xdotool; with `check`, a failure raises RuntimeError with its message."""
    out = subprocess.run(["xdotool", *args], env=env, timeout=timeout, capture_output=True, text=True)
    if check and out.returncode != 0:
        raise RuntimeError("xdotool %s failed: %s" %
                           (" ".join(args), out.stderr.strip() or "exit code %d" % out.returncode))
    return out


def wait_until(done, bound, step=0.05):
    """Polls done() until it holds; False only after `bound` seconds."""
    deadline = time.monotonic() + bound
    while not done():
        if time.monotonic() >= deadline:
            return False
        time.sleep(step)
    return True


class Screen:
    """One XWD dump of the X screen, read in place (32-bit ZPixmap)."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size, version, fmt = fields[0], fields[1], fields[2]
        self.width, self.height = fields[4], fields[5]
        byte_order, bits_per_pixel, self.stride = fields[7], fields[11], fields[12]
        if version != 7 or fmt != 2 or bits_per_pixel != 32:
            raise ValueError("unexpected XWD layout")
        self.offset = header_size + fields[19] * 12
        self.data = data

        def byte_of(mask):
            shift = 0
            while mask and not (mask >> shift) & 1:
                shift += 1
            return shift // 8 if byte_order == 0 else 3 - shift // 8

        self.channels = [byte_of(fields[14]), byte_of(fields[15]), byte_of(fields[16])]

    def rgb_row(self, x, y, w):
        """Row y from x, w pixels, as r, g, b bytes."""
        start = self.offset + y * self.stride + x * 4
        line = self.data[start:start + w * 4]
        out = bytearray(w * 3)
        for i, c in enumerate(self.channels):
            out[i::3] = line[c::4]
        return bytes(out)

    def row_pixels(self, y, step):
        """The pixels of row y, every `step`th, as (r, g, b)."""
        start = self.offset + y * self.stride
        return zip(*(self.data[start + c:start + self.width * 4:step * 4] for c in self.channels))

    def pixel(self, x, y):
        at = self.offset + y * self.stride + x * 4
        return tuple(self.data[at + c] for c in self.channels)


def grab(env):
    try:
        out = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True, timeout=20)
    except subprocess.TimeoutExpired:
        return None
    if out.returncode != 0 or not out.stdout:
        return None
    return Screen(out.stdout)


def frame_presented(env):
    """Whether the screen shows a picture: more than two colours on a grid of
    every fourth pixel (an X screen without a client window, or a window not
    drawn yet, is one or two flat colours; a line of text is more)."""
    shot = grab(env)
    if shot is None:
        return False
    colours = set()
    for y in range(0, shot.height, 4):
        colours.update(shot.row_pixels(y, 4))
        if len(colours) > 2:
            return True
    return False


def start_demo_server(demo_data, server, settings_tool, world, work, procs, stderr=None):
    """Puts the demo data into `work`, starts the test server with the demo
    world (appended to `procs`) and points the settings file at it.
    `demo_data` is the generator program, or a folder it already wrote (the
    build's copy, with its stamp file), which is copied. Returns what the
    server announced (port, map-port, net.serverKey)."""
    if os.path.isdir(demo_data):
        if not os.path.isfile(os.path.join(demo_data, DEMO_DATA_STAMP)):
            raise RuntimeError("%s is not a finished demo installation" % demo_data)
        shutil.copytree(demo_data, work, dirs_exist_ok=True, ignore=shutil.ignore_patterns(DEMO_DATA_STAMP))
    else:
        subprocess.run([demo_data, work], check=True, stdout=subprocess.DEVNULL)
    proc = subprocess.Popen([server, "--world", world, "--map", os.path.join(work, "demo", "world", "map.txt")],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr, text=True)
    procs.append(proc)
    info = {}
    while "ready" not in info:
        line = proc.stdout.readline()
        if not line:
            raise RuntimeError("the test server did not start")
        key, _, value = line.strip().partition(" ")
        info[key] = value
    subprocess.run([settings_tool, os.path.join(work, "settings", "tavrin.tvs"), "net.loginHost=127.0.0.1",
                    "net.loginPort=" + info["port"], "net.serverKey=" + info["net.serverKey"]], check=True)
    return info


def display_files(display):
    """The lock file and the socket of an X display number."""
    return "/tmp/.X%d-lock" % display, "/tmp/.X11-unix/X%d" % display


def forget_display(display):
    """Removes what a killed X server left of its display."""
    for path in display_files(display):
        try:
            os.remove(path)
        except FileNotFoundError:
            pass


def display_free(display):
    """No X server holds the display. A lock whose server no longer runs is
    what a killed one left behind (the display-loss test kills its own): it
    is removed with the server's socket, and the display is free."""
    lock, socket = display_files(display)
    if not os.path.exists(lock):
        return not os.path.exists(socket)
    try:
        with open(lock) as f:
            os.kill(int(f.read().strip()), 0)
        return False
    except ProcessLookupError:
        forget_display(display)
        return True
    except (OSError, ValueError):
        return False


def start_xvfb(first_display, procs, extra_env=None):
    """Starts Xvfb (1280x720) on the first free display from `first_display`
    (appended to `procs`) and returns the environment a client on it gets."""
    display = next((n for n in range(first_display, first_display + 100) if display_free(n)), None)
    if display is None:
        raise RuntimeError("no free X display number")
    # -noreset: by default the server resets itself when its last client
    # leaves (the probe below, or xdotool later), and a client that connects
    # during the reset is turned away. A client turned away by X does not
    # stop: SDL tries its other video drivers and may run on without a
    # window, so the client is held to X11.
    xvfb = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                             "-noreset"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    procs.append(xvfb)
    env = dict(os.environ, DISPLAY=":%d" % display, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11",
               **(extra_env or {}))
    env.pop("SDL_RENDER_DRIVER", None)

    # The socket appears before the server takes connections: a client
    # started in between finds no X display. Wait until one is answered.
    def answers():
        if xvfb.poll() is not None or not os.path.exists("/tmp/.X11-unix/X%d" % display):
            return False
        probe = subprocess.run(["xdotool", "getdisplaygeometry"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=20)
        return probe.returncode == 0

    if not wait_until(answers, 30):
        raise RuntimeError("Xvfb did not start")
    return xvfb, env


def find_window(env, bound=60):
    """The id of the client's window. xdotool's search walks the window tree
    and dies of an X error (BadWindow) when a window it listed is destroyed
    before it reads that window's name, as the windows SDL makes and drops
    while it starts are: so its waiting form (--sync) is not used, and a
    failed search is tried again."""
    found = []

    def look():
        out = xdotool(env, "search", "--name", WINDOW_NAME, check=False, timeout=20)
        found[:] = out.stdout.split() if out.returncode == 0 else []
        return bool(found)

    if not wait_until(look, bound, step=0.1):
        raise RuntimeError("the client's window did not appear")
    return found[0]


def focus_window(env, bound=60):
    """Finds the client's window and gives it the keyboard. The window found
    may be one SDL drops while it starts (it makes the window again when the
    renderer needs other attributes), and focusing it then fails with
    BadWindow: the window is looked for again until one takes the focus."""
    failure = []

    def focus():
        out = xdotool(env, "windowfocus", "--sync", find_window(env), check=False, timeout=20)
        failure[:] = [out.stderr.strip() or "exit code %d" % out.returncode] if out.returncode != 0 else []
        return out.returncode == 0

    if not wait_until(focus, bound, step=0.1):
        raise RuntimeError("could not focus the client's window: %s" % (failure[0] if failure else "timed out"))


def log_in(env, pause=0.4):
    """Focuses the client's window and types the demo login. The client takes
    the keys in order from its event queue and each acts at once, so however
    late it gets to them they land; the pauses only let a watcher follow."""
    focus_window(env)
    for verb, what in LOGIN_STEPS:
        time.sleep(pause)
        if verb == "type":
            xdotool(env, "type", "--delay", "40", what)
        else:
            xdotool(env, "key", what)


def read_xwd(data):
    """(width, height, rows of (r, g, b) tuples) of an XWD ZPixmap dump."""
    fields = struct.unpack(">25I", data[:100])
    header_size, version, fmt, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if version != 7 or fmt != 2 or bits_per_pixel != 32:
        raise ValueError("unexpected XWD layout")
    offset = header_size + ncolors * 12
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        s = 0
        while mask and not (mask >> s) & 1:
            s += 1
        return s

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * 4]
        values = struct.unpack(order + "%dI" % width, line)
        rows.append([((v & red_mask) >> rs, (v & green_mask) >> gs, (v & blue_mask) >> bs) for v in values])
    return width, height, rows


def write_png_lines(path, width, lines):
    """Writes an 8-bit RGB PNG from its rows, each `width` * 3 bytes."""
    lines = list(lines)
    raw = b"".join(b"\x00" + line for line in lines)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(lines), 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_png(path, rows):
    """Writes rows of (r, g, b) tuples as a PNG."""
    write_png_lines(path, len(rows[0]), (bytes(c for px in row for c in px) for row in rows))


def screenshot(env):
    """(width, height, rows) of the whole screen; None when it cannot be read."""
    try:
        out = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True, timeout=20)
    except subprocess.TimeoutExpired:
        return None
    if out.returncode != 0:
        return None
    try:
        return read_xwd(out.stdout)
    except (ValueError, struct.error):
        return None


def region(rows, rect):
    x, y, w, h = rect
    return [row[x:x + w] for row in rows[y:y + h]]


def colour_stats(rows):
    """(distinct colours, the share of the most common one)."""
    counts = {}
    total = 0
    for row in rows:
        for px in row:
            counts[px] = counts.get(px, 0) + 1
            total += 1
    return len(counts), max(counts.values()) / total


def first_frame(client, env, bound):
    """Waits until the client presents its first frame and returns that
    screenshot; None when the client ended or `bound` seconds passed. The
    client draws only once start-up is complete (settings loaded, options
    taken from them); until then its window shows one colour over Xvfb's
    two-coloured root."""
    shot = None

    def shown():
        nonlocal shot
        if client.poll() is not None:
            return True
        taken = screenshot(env)
        if taken and colour_stats(taken[2])[0] > 2:
            shot = taken
            return True
        return False

    wait_until(shown, bound, step=0.02)
    return shot if client.poll() is None else None


def world_drawn(env):
    """The screenshot when the game view shows terrain, else None."""
    shot = screenshot(env)
    if not shot:
        return None
    distinct, dominant = colour_stats(region(shot[2], GAME_VIEW))
    return shot if distinct >= 40 and dominant < 0.6 else None


def established_ports(pid):
    """Remote ports of the process's established TCP connections."""
    inodes = set()
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[8:-1])
    ports = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as f:
            next(f)
            for line in f:
                parts = line.split()
                if parts[3] == "01" and parts[9] in inodes:
                    ports.add(int(parts[2].rsplit(":", 1)[1], 16))
    return ports


def in_demo_world(client, info, bound):
    """Waits until the client holds both its login and its map connection."""
    wanted = {int(info["port"]), int(info["map-port"])}
    wait_until(lambda: client.poll() is not None or established_ports(client.pid) == wanted, bound, step=0.2)
    return client.poll() is None and established_ports(client.pid) == wanted


def stop(proc, timeout=10):
    """Ends a started process: its standard input closed (the test server
    serves until then), then a terminate, then a kill."""
    if proc.poll() is not None:
        return
    if proc.stdin:
        try:
            proc.stdin.close()
        except OSError:
            pass
    proc.terminate()
    try:
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
