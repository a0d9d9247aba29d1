#!/usr/bin/env python3
"""End-to-end smoke test of the real client program.

Generates the demo data, starts the local test server with the demo world,
runs the client under Xvfb, drives it with synthetic key presses from the
splash through the login form into the world, checks from a screenshot that
the world is drawn, tours the game's windows (the inventory, an NPC dialog,
the merchant, the boards, the mailbox, the full map and the world map; see
demo_tour.py), asks the client to quit and checks its exit code.
Prints the time from process start to the first presented frame and the
client's peak resident memory, and writes them to figures.txt in the output
folder as well (ctest shows a passing test's output only when asked; the test
command prints that file); keeps the game view's screenshot as a PNG, and one
of the whole canvas with the HUD and with each window of the tour.
"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import demo_tour
from demo_harness import (GAME_VIEW, colour_stats, first_frame, log_in, region, screenshot, start_demo_server,
                          start_xvfb, stop, wait_until, world_drawn, write_png)


def record(out, line):
    """Prints one figure and appends it to the output folder's figures.txt."""
    print("smoke: " + line)
    with open(os.path.join(out, "figures.txt"), "a") as f:
        f.write(line + "\n")


def main():
    ap = argparse.ArgumentParser()
    for name in ("client", "server", "demo-data", "settings-tool", "world", "out"):
        ap.add_argument("--" + name, required=True)
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "xwd"):
        if not shutil.which(tool):
            print("smoke: %s is not installed" % tool)
            return 1

    os.makedirs(args.out, exist_ok=True)
    figures = os.path.join(args.out, "figures.txt")
    if os.path.exists(figures):
        os.remove(figures)
    for name in os.listdir(args.out):
        if name.startswith("demo-") and name.endswith(".png"):
            os.remove(os.path.join(args.out, name))
    work = tempfile.mkdtemp(prefix="tavrin-smoke-")
    procs = []
    try:
        start_demo_server(args.demo_data, args.server, args.settings_tool, args.world, work, procs)
        # X and driver libraries keep allocations to exit.
        _, env = start_xvfb(90, procs, {"ASAN_OPTIONS": "detect_leaks=0"})

        started = time.monotonic()
        client = subprocess.Popen([args.client, "--no-patch"], cwd=work, env=env)
        # Stopped first when the test ends early (a client that never showed
        # a frame would run on).
        procs.append(client)
        if first_frame(client, env, 60) is None:
            if client.poll() is not None:
                print("smoke: the client ended early with code %d" % client.returncode)
            else:
                print("smoke: no frame was presented")
            return 1
        record(args.out, "first presented frame after %.3f s" % (time.monotonic() - started))

        log_in(env)

        # The game view must come to show terrain (a bound that no machine
        # load reaches).
        drawn = None

        def world_seen():
            nonlocal drawn
            drawn = world_drawn(env)
            return drawn is not None

        view_ok = wait_until(world_seen, 60, step=0.25)
        # The picture kept is taken a little later, when the world has
        # settled; the verdict does not wait for it.
        time.sleep(2.0)
        shot = screenshot(env) or drawn
        if not shot:
            print("smoke: no screenshot of the game view could be taken")
            return 1
        png = os.path.join(args.out, "demo-game-view.png")
        write_png(png, region(shot[2], GAME_VIEW))
        distinct, dominant = colour_stats(region(shot[2], GAME_VIEW))
        print("smoke: game view has %d colours, the most common covers %.0f%% (%s)" % (distinct, dominant * 100, png))
        if not view_ok:
            print("smoke: the world was not drawn")
            return 1

        tour = demo_tour.Tour(env, args.out, lambda line: print("smoke: " + line))
        toured = time.monotonic()
        if not demo_tour.run(tour):
            print("smoke: a window of the tour did not open or close")
            return 1
        record(args.out, "tour of %d screens in %.1f s" % (len(tour.shots), time.monotonic() - toured))

        client.send_signal(signal.SIGTERM)  # SDL turns it into a quit request
        try:
            _, status, usage = os.wait4(client.pid, 0)
        except ChildProcessError:
            print("smoke: lost the client process")
            return 1
        client.returncode = os.waitstatus_to_exitcode(status)
        record(args.out, "client peak resident memory %.1f MiB" % (usage.ru_maxrss / 1024.0))
        if client.returncode != 0:
            print("smoke: the client exited with code %d" % client.returncode)
            return 1
        print("smoke: passed")
        return 0
    except RuntimeError as e:
        print("smoke: %s" % e)
        return 1
    finally:
        for p in reversed(procs):
            stop(p)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
