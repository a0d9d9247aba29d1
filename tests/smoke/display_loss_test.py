#!/usr/bin/env python3
"""The real client losing its display: the X server is killed under it.

Generates the demo data, starts the local test server with the demo world,
runs the client under Xvfb and logs it in to the demo world (as the smoke
test does), then kills Xvfb. The client must end by itself within a generous
bound (not hang, not spin), with the display-lost exit code, and must have
written its settings file after the display went.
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
        settings = os.path.join(work, "settings", "tavrin.tvs")
        subprocess.run([args.settings_tool, settings, "net.loginHost=127.0.0.1", "net.loginPort=" + info["port"],
                        "net.serverKey=" + info["net.serverKey"]], check=True)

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
        print("display-loss: the client is in the demo world")
        time.sleep(1.0)

        saved_before = os.stat(settings).st_mtime_ns
        xvfb.send_signal(signal.SIGKILL)
        xvfb.wait()
        killed = time.monotonic()
        try:
            code = client.wait(timeout=60)
        except subprocess.TimeoutExpired:
            print("display-loss: the client still runs 60 s after its display was killed")
            return 1
        print("display-loss: the client ended %.2f s after the X server with code %d" %
              (time.monotonic() - killed, code))
        if code != DISPLAY_LOST_EXIT_CODE:
            print("display-loss: expected exit code %d" % DISPLAY_LOST_EXIT_CODE)
            return 1
        if os.stat(settings).st_mtime_ns <= saved_before:
            print("display-loss: the settings file was not written after the display was lost")
            return 1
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
