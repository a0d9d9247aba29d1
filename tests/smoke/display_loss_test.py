#!/usr/bin/env python3
"""The real client losing its display: the X server is killed under it.

Copies the build's demo installation and starts the local test server with
the demo world (as the smoke test does). Twice, under a fresh Xvfb: the
client is started, once brought to the title menu and once logged in to the
demo world, then Xvfb is killed. Each kill waits until the screen shows that state (however
long the loaded machine takes), not for a fixed time. The client must end by
itself within a generous bound (not hang, not spin) with the display-lost
exit code. At the title screen nothing saves the settings before the exit,
and the settings file the test wrote holds no interface options: after the
loss it must hold them, so the loss saved the settings.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from demo_harness import (first_frame, focus_window, forget_display, in_demo_world, log_in, region, screenshot,
                          start_demo_server, start_xvfb, stop, wait_until, world_drawn, xdotool)

DISPLAY_LOST_EXIT_CODE = 3  # config::kDisplayLostExitCode
SETTINGS_MASK = 0x5A  # config::kFileMaskByte
# The splash's "Click or press any key to continue" line; the title menu
# draws the landscape there.
SPLASH_PROMPT = (440, 650, 400, 40)


def settings_text(path):
    with open(path, "rb") as f:
        return bytes(b ^ SETTINGS_MASK for b in f.read()).decode("latin-1")


def run_scenario(args, info, work, scenario):
    """Starts Xvfb and the client, brings it to the scenario, kills Xvfb."""
    settings = os.path.join(work, "settings", "tavrin.tvs")
    procs = []
    try:
        xvfb, env = start_xvfb(140, procs, {"ASAN_OPTIONS": "detect_leaks=0"})

        client = subprocess.Popen([args.client, "--no-patch"], cwd=work, env=env)
        procs.insert(0, client)
        if scenario == "title screen":
            # The window appears half-way through start-up; the first frame
            # comes after it, with the settings loaded.
            splash = first_frame(client, env, 90)
            if splash is None:
                print("display-loss: the client presented no frame")
                return 1
            focus_window(env)
            xdotool(env, "key", "space")
            prompt = region(splash[2], SPLASH_PROMPT)

            def title_shown():
                shot = screenshot(env)
                return client.poll() is not None or (shot is not None and region(shot[2], SPLASH_PROMPT) != prompt)

            if not wait_until(title_shown, 60):
                print("display-loss: the title menu did not replace the splash")
                return 1
        else:
            log_in(env)
            if not in_demo_world(client, info, 90):
                print("display-loss: the client did not enter the demo world")
                return 1
            if not wait_until(lambda: client.poll() is not None or world_drawn(env) is not None, 60, step=0.25):
                print("display-loss: the client did not draw the demo world")
                return 1
        if client.poll() is not None:
            print("display-loss: the client ended early with code %d" % client.returncode)
            return 1
        had_options = "minimap.open=" in settings_text(settings)

        xvfb.send_signal(signal.SIGKILL)
        xvfb.wait()
        forget_display(int(env["DISPLAY"][1:]))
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
            stop(p)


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
        info = start_demo_server(args.demo_data, args.server, args.settings_tool, args.world, work, procs)

        for scenario in ("title screen", "demo world"):
            code = run_scenario(args, info, work, scenario)
            if code != 0:
                return code
        print("display-loss: passed")
        return 0
    except RuntimeError as e:
        print("display-loss: %s" % e)
        return 1
    finally:
        for p in procs:
            stop(p)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
