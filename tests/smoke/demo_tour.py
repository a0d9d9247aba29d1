"""A tour of the demo world's windows for the smoke test: from the game view
it opens the inventory, an NPC's dialog, the herbalist's merchant window, the
bulletin boards, the mailbox, the full map and the world map one after the
other, waits for each to be drawn, keeps a screenshot of the whole canvas of
each and closes it again.

Every wait polls the screen: a window counts as shown once most of a probe
rectangle inside it (away from whatever stood there before) differs from the
screen taken before the step, and as closed once most of the probe differs
from the screenshot of the window. A click on a character that hit another
one (the Wanderer and the slime roam the square) shows nothing in the probe
and is repeated."""
import time

from demo_harness import grab, wait_until, write_png_lines, xdotool

CANVAS = (0, 0, 1280, 720)


def save_png(path, screen, rect=CANVAS):
    x, y, w, h = rect
    write_png_lines(path, w, (screen.rgb_row(x, row, w) for row in range(y, y + h)))


def changed(a, b, rect, step=4):
    """Share of the pixels of rect (sampled every `step`) that differ
    clearly between two screens."""
    x0, y0, w, h = rect
    differ = total = 0
    for y in range(y0, y0 + h, step):
        for x in range(x0, x0 + w, step):
            pa, pb = a.pixel(x, y), b.pixel(x, y)
            total += 1
            if abs(pa[0] - pb[0]) + abs(pa[1] - pb[1]) + abs(pa[2] - pb[2]) > 48:
                differ += 1
    return differ / max(1, total)


class Tour:
    def __init__(self, env, out, log, bound=20.0):
        self.env = env
        self.out = out
        self.log = log
        self.bound = bound
        self.shots = []

    def screen(self):
        shot = None

        def taken():
            nonlocal shot
            shot = grab(self.env)
            return shot is not None

        wait_until(taken, self.bound, step=0.1)
        return shot

    def wait_for(self, before, probe, bound=None):
        """Polls until most of the probe differs from `before`; the screen
        that showed it, or None after the bound."""
        result = None

        def done():
            nonlocal result
            now = grab(self.env)
            if now is not None and changed(before, now, probe) >= 0.5:
                result = now
                return True
            return False

        wait_until(done, bound or self.bound, step=0.15)
        return result

    def settled(self, rect):
        """Waits until two screens in a row agree on rect (a window that is
        still filling in its list) and returns the last one."""
        last = self.screen()
        for _ in range(10):
            time.sleep(0.2)
            now = self.screen()
            if now is None:
                break
            if changed(last, now, rect, step=3) < 0.02:
                return now
            last = now
        return last

    def click(self, x, y):
        xdotool(self.env, "mousemove", str(x), str(y))
        xdotool(self.env, "click", "1")

    def key(self, *keys):
        xdotool(self.env, "key", *keys)

    def keep(self, name, shot):
        path = "%s/%s" % (self.out, name)
        save_png(path, shot)
        self.shots.append(path)
        self.log("kept %s" % path)

    def open_window(self, name, act, probe, rect, tries=1):
        """Runs `act` (again after a miss, up to `tries` times) until the probe
        shows a window; keeps its screenshot and returns it, or None."""
        before = self.screen()
        for _ in range(tries):
            act()
            if self.wait_for(before, probe, bound=self.bound / tries):
                shown = self.settled(rect)
                self.keep(name, shown)
                return shown
        self.log("%s did not open" % name)
        return None

    def close_window(self, name, shown, probe, act):
        """Runs `act` and waits until the window is gone from the probe."""
        act()
        if not self.wait_for(shown, probe):
            self.log("%s did not close" % name)
            return False
        return True


# Where things are on the canvas when the player stands at the start: the
# camera centres the start cell (20, 15) of the village; a character on cell
# (x, y) stands at about (48 x - 426, 48 y - 379) and a click a little above
# its feet hits it.
def cell(x, y, lift=30):
    return 48 * x - 426, 48 * y - 379 - lift


PAGE_PROBE = (1080, 150, 150, 100)
VIEW_PROBE = (320, 220, 400, 60)     # inside every window over the view
TOP_PROBE = (300, 125, 440, 30)      # above the NPC dialog, inside the merchant
BOARD_PROBE = (440, 170, 400, 60)
BOARD_RECT = (420, 156, 440, 407)
SHOP_RECT = (286, 121, 476, 427)
VIEW_RECT = (10, 7, 1048, 669)
DIALOG_RECT = (300, 200, 440, 260)
# The full map dims the whole canvas around its plate: the message pane's
# parchment in the right column darkens.
FULL_MAP_PROBE = (1075, 390, 180, 170)
FULL_MAP_RECT = (235, 8, 809, 704)      # its plate


def run(tour):
    """The tour; True when every window opened and closed again."""
    ok = True
    tour.keep("demo-hud.png", tour.screen())
    escape = lambda: tour.key("Escape")  # noqa: E731

    # The inventory page of the side panel; a click on its lit tab closes it.
    shown = tour.open_window("demo-inventory.png", lambda: tour.key("i"), PAGE_PROBE, (1048, 75, 232, 269))
    ok = shown is not None and tour.close_window("the inventory", shown, PAGE_PROBE, lambda: tour.click(1060, 142)) and ok

    # The Village Guard's greeting.
    guard = cell(21, 17)
    shown = tour.open_window("demo-npc-dialog.png", lambda: tour.click(*guard), VIEW_PROBE, DIALOG_RECT, tries=4)
    ok = shown is not None and tour.close_window("the NPC dialog", shown, VIEW_PROBE, escape) and ok

    # Herbalist Wren: her menu, then (its first entry) her potions in the
    # merchant window, which reaches higher up than the dialog.
    wren = cell(22, 13)
    before = tour.screen()
    menu = None
    for _ in range(4):
        tour.click(*wren)
        menu = tour.wait_for(before, VIEW_PROBE, bound=tour.bound / 4)
        if menu:
            break
    if menu is None:
        tour.log("the herbalist's menu did not open")
        ok = False
    else:
        shown = tour.open_window("demo-merchant.png", lambda: tour.key("1"), TOP_PROBE, SHOP_RECT)
        ok = shown is not None and tour.close_window("the merchant window", shown, TOP_PROBE, escape) and ok
        # Whatever the herbalist answers with is closed too.
        for _ in range(3):
            if changed(before, tour.settled(DIALOG_RECT), VIEW_PROBE) < 0.3:
                break
            escape()

    # The bulletin boards, then the mailbox.
    shown = tour.open_window("demo-boards.png", lambda: tour.key("b"), BOARD_PROBE, BOARD_RECT)
    ok = shown is not None and tour.close_window("the boards", shown, BOARD_PROBE, escape) and ok
    shown = tour.open_window("demo-mailbox.png", lambda: tour.key("shift+m"), BOARD_PROBE, BOARD_RECT)
    ok = shown is not None and tour.close_window("the mailbox", shown, BOARD_PROBE, escape) and ok

    # The full map of the village (M), closed again by M.
    full_map = lambda: tour.key("m")  # noqa: E731
    shown = tour.open_window("demo-full-map.png", full_map, FULL_MAP_PROBE, FULL_MAP_RECT)
    ok = shown is not None and tour.close_window("the full map", shown, FULL_MAP_PROBE, full_map) and ok

    # The signpost east of the square opens the world map: a click on its
    # board, which stands over the cell above the signpost's own.
    board = cell(26, 14)
    shown = tour.open_window("demo-world-map.png", lambda: tour.click(*board), VIEW_PROBE, VIEW_RECT, tries=3)
    ok = shown is not None and tour.close_window("the world map", shown, VIEW_PROBE, escape) and ok
    return ok
