#!/usr/bin/env python3
"""The real client losing its display: the X server is killed under it.

Generates the demo data and starts the local test server with the demo world
(as the smoke test does). Twice, under a fresh Xvfb: the client is started,
once left at the title screen and once logged in to the demo world, then
Xvfb is killed. The client must end by itself within a generous bound (not
hang, not spin) with the display-lost exit code. At the title screen nothing
saves the settings before the exit, and the settings file the test wrote
holds no interface options: after the loss it must hold them, so the loss
saved the settings.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

DISPLAY_LOST_EXIT_CODE = 3  # config::kDisplayLostExitCode
SETTINGS_MASK = 0x5A  # config::kFileMaskByte


def settings_text(path):
    with open(path, "rb") as f:
        return bytes(b ^ SETTINGS_MASK for b in f.read()).decode("latin-1")


def xdotool(env, *args):
    subprocess.run(["xdotool", *args], env=env, check=True, timeout=20, capture_output=True)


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


def run_scenario(args, info, work, scenario):
    """Starts Xvfb and the client, brings it to the scenario, kills Xvfb."""
    settings = os.path.join(work, "settings", "tavrin.tvs")
    procs = []
    try:
        display = next(n for n in range(140, 190)
                       if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n))
        xvfb = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(xvfb)
        for _ in range(200):
            if os.path.exists("/tmp/.X11-unix/X%d" % display):
                break
            time.sleep(0.05)
        env = dict(os.environ, DISPLAY=":%d" % display, SDL_AUDIODRIVER="dummy",
                   ASAN_OPTIONS="detect_leaks=0")
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("SDL_RENDER_DRIVER", None)

        client = subprocess.Popen([args.client, "--no-patch"], cwd=work, env=env)
        procs.insert(0, client)
        out = subprocess.run(["xdotool", "search", "--sync", "--name", "Tavrin Kelmo"], env=env,
                             capture_output=True, text=True, timeout=60)
        window = out.stdout.split()[0]
        xdotool(env, "windowfocus", "--sync", window)
        if scenario == "title screen":
            xdotool(env, "key", "space")
            time.sleep(1.0)
        else:
            for verb, what in [("key", "space"), ("key", "Return"), ("type", "demo"), ("key", "Tab"),
                               ("type", "demo"), ("key", "Return")]:
                time.sleep(0.4)
                if verb == "type":
                    xdotool(env, "type", "--delay", "40", what)
                else:
                    xdotool(env, "key", what)
            wanted = {int(info["port"]), int(info["map-port"])}
            deadline = time.monotonic() + 60
            while established_ports(client.pid) != wanted:
                if client.poll() is not None or time.monotonic() > deadline:
                    print("display-loss: the client did not enter the demo world")
                    return 1
                time.sleep(0.2)
            time.sleep(1.0)
        if client.poll() is not None:
            print("display-loss: the client ended early with code %d" % client.returncode)
            return 1
        had_options = "minimap.open=" in settings_text(settings)

        xvfb.send_signal(signal.SIGKILL)
        xvfb.wait()
        killed = time.monotonic()
        try:
            code = client.wait(timeout=60)
        except subprocess.TimeoutExpired:
            print("display-loss: the client still runs 60 s after its display was killed")
            return 1
        print("display-loss (%s): the client ended %.2f s after the X server with code %d" %
              (scenario, time.monotonic() - killed, code))
        if code != DISPLAY_LOST_EXIT_CODE:
            print("display-loss: expected exit code %d" % DISPLAY_LOST_EXIT_CODE)
            return 1
        if scenario == "title screen":
            if had_options:
                print("display-loss: the settings held the options before the loss")
                return 1
            if "minimap.open=" not in settings_text(settings):
                print("display-loss: the settings were not saved when the display was lost")
                return 1
        return 0
    finally:
        for p in procs:
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()


def main():
    ap = argparse.ArgumentParser()
    for name in ("client", "server", "demo-data", "settings-tool", "world"):
        ap.add_argument("--" + name, required=True)
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print("display-loss: %s is not installed" % tool)
            return 1

    work = tempfile.mkdtemp(prefix="tavrin-display-loss-")
    procs = []
    try:
        subprocess.run([args.demo_data, work], check=True, stdout=subprocess.DEVNULL)
        server = subprocess.Popen([args.server, "--world", args.world, "--map",
                                   os.path.join(work, "demo", "world", "map.txt")],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        procs.append(server)
        info = {}
        while "ready" not in info:
            line = server.stdout.readline()
            if not line:
                print("display-loss: the test server did not start")
                return 1
            key, _, value = line.strip().partition(" ")
            info[key] = value
        subprocess.run([args.settings_tool, os.path.join(work, "settings", "tavrin.tvs"), "net.loginHost=127.0.0.1",
                        "net.loginPort=" + info["port"], "net.serverKey=" + info["net.serverKey"]], check=True)

        for scenario in ("title screen", "demo world"):
            code = run_scenario(args, info, work, scenario)
            if code != 0:
                return code
        print("display-loss: passed")
        return 0
    finally:
        for p in procs:
            if p.poll() is None:
                if p.stdin:
                    p.stdin.close()
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
