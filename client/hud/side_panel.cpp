/*
 * Builds the text lines of the side panel's tabs from a game session, and holds the options row
 * table plus helpers for fitting a line to a width and for group gauges. buildPanelTextLines
 * empties the list, then fills it by tab: 0 status, 1 items, 2 spells, 3 and 5 fixed notices; a
 * null session or any other tab leaves it empty. Most lines go through appendPanelLine, which adds
 * no icon; item lines carry their own icon and colour. groupGaugePercent turns values into a
 * percent, and groupGaugeFrame turns that percent into a frame 0..36.
 */
#include "client/hud/side_panel.h"

#include "client/net/game_session.h"
#include "client/render/text_fitting.h"

namespace tavrin {
namespace {

// Goes through the same unsigned thousands formatter used for gold.
std::string commaNumber(int value) { return formatThousandsComma(static_cast<std::uint32_t>(value)); }

void statusLines(const net::GameSession& s, std::vector<PanelTextLine>& lines) {
  appendPanelLine(lines, s.ownName.empty() ? "(unknown)" : s.ownName, kPanelTitleColour);
  // Until the status packet arrives, only the name and a waiting line are shown.
  if (!s.statusValid) {
    appendPanelLine(lines, "waiting for the server's status packet...", kPanelDimColour);
    return;
  }
  const net::StatusValues& v = s.statusValues;
  appendPanelLine(lines, "Level " + std::to_string(v.level), kPanelBodyColour);
  appendPanelLine(lines, "", kPanelBodyColour);
  appendPanelLine(lines, "Vita   " + commaNumber(v.vita) + " / " + commaNumber(v.maxVita), kPanelBodyColour);
  appendPanelLine(lines, "Mana   " + commaNumber(v.mana) + " / " + commaNumber(v.maxMana), kPanelBodyColour);
  appendPanelLine(lines, "Gold   " + formatThousandsComma(v.gold), kPanelBodyColour);
  appendPanelLine(lines, "Exp    " + commaNumber(v.exp) + "  (" + std::to_string(v.expPercent) + "%)",
                  kPanelBodyColour);
  appendPanelLine(lines, "", kPanelBodyColour);
  appendPanelLine(lines, "Might  " + std::to_string(v.might), kPanelBodyColour);
  appendPanelLine(lines, "Will   " + std::to_string(v.will), kPanelBodyColour);
  appendPanelLine(lines, "Grace  " + std::to_string(v.grace), kPanelBodyColour);
  appendPanelLine(lines, "AC     " + std::to_string(v.armorClass), kPanelBodyColour);
  appendPanelLine(lines, "", kPanelBodyColour);
  appendPanelLine(lines, "Nation " + std::to_string(v.nation), kPanelDimColour);
  appendPanelLine(lines, "Totem  " + std::to_string(v.totem), kPanelDimColour);
}

void itemLines(const net::GameSession& s, std::vector<PanelTextLine>& lines) {
  std::string title = "Items  " + std::to_string(s.inventory.size());
  // The capacity is shown only once the server has reported one of at least 1.
  if (s.statusValues.inventorySize >= 1) title += " / " + std::to_string(s.statusValues.inventorySize);
  appendPanelLine(lines, title, kPanelTitleColour);
  if (s.inventory.empty()) {
    appendPanelLine(lines, "(empty)", kPanelDimColour);
    return;
  }
  for (const net::InventoryItem& item : s.inventory) {
    // Unlike appendPanelLine, which sets -1 and 0, item lines keep the item's icon and colour.
    lines.push_back({slotLetterPrefix(item.slot) + item.name, kPanelBodyColour, item.icon, item.colour});
  }
}

void spellLines(const net::GameSession& s, std::vector<PanelTextLine>& lines) {
  appendPanelLine(lines, "Spells  " + std::to_string(s.spells.size()), kPanelTitleColour);
  if (s.spells.empty()) {
    appendPanelLine(lines, "(none known)", kPanelDimColour);
    return;
  }
  for (const net::SpellSlot& spell : s.spells) {
    appendPanelLine(lines, slotLetterPrefix(spell.slot) + spell.name, kPanelBodyColour);
  }
}

void noticeLines(const char* title, std::initializer_list<const char*> body, std::vector<PanelTextLine>& lines) {
  appendPanelLine(lines, title, kPanelTitleColour);
  appendPanelLine(lines, "", kPanelBodyColour);
  for (const char* line : body) appendPanelLine(lines, line, kPanelDimColour);
}

}  // namespace

// Gap rows use index -1 and no label; the Music and Sounds rows are the sliders that follow their
// switch, and the indices are not in row order (11, screen shake, sits between 6 and 7).
const std::array<OptionRow, kOptionRowCount> kOptionRows{{
    {OptionRowKind::Switch, 0, "Show damage"},
    {OptionRowKind::Gap, -1, ""},
    {OptionRowKind::Switch, 1, "Player names  (n)"},
    {OptionRowKind::Switch, 2, "Mob names"},
    {OptionRowKind::Switch, 3, "NPC names"},
    {OptionRowKind::Gap, -1, ""},
    {OptionRowKind::Switch, 4, "Player health bar"},
    {OptionRowKind::Switch, 5, "Mob health bar"},
    {OptionRowKind::Gap, -1, ""},
    {OptionRowKind::Switch, 6, "Spell animation"},
    {OptionRowKind::Switch, 11, "Screen shake"},
    {OptionRowKind::Switch, 7, "Music"},
    {OptionRowKind::Music, -1, ""},
    {OptionRowKind::Gap, -1, ""},
    {OptionRowKind::Switch, 8, "Sounds"},
    {OptionRowKind::Sounds, -1, ""},
    {OptionRowKind::Gap, -1, ""},
    {OptionRowKind::Switch, 9, "Shadow"},
    {OptionRowKind::Switch, 10, "See-through  (alt+t)"},
    {OptionRowKind::Gap, -1, ""},
    {OptionRowKind::Server, 12, "Listen to shout"},
    {OptionRowKind::Server, 13, "Listen to whisper"},
}};

// Option 12 maps to mask 4 and code 3; every other option, such as 13, maps to 1 and 1.
std::uint32_t serverOptionMask(int option) { return option == 12 ? 4u : 1u; }
std::uint8_t serverOptionToggleCode(int option) { return option == 12 ? 3 : 1; }

void appendPanelLine(std::vector<PanelTextLine>& lines, const std::string& text, Color colour) {
  lines.push_back({text, colour, -1, 0});
}

std::string slotLetterPrefix(int slot) {
  // Slot 1 gives "a  " and slot 26 gives "z  "; any other slot gives three spaces of the same
  // length, so names stay aligned.
  if (slot >= 1 && slot <= 26) return std::string(1, static_cast<char>('a' + slot - 1)) + "  ";
  return "   ";
}

void buildPanelTextLines(const net::GameSession* session, int tab, std::vector<PanelTextLine>& lines) {
  lines.clear();
  if (!session) return;
  switch (tab) {
    case 0: statusLines(*session, lines); break;
    case 1: itemLines(*session, lines); break;
    case 2: spellLines(*session, lines); break;
    case 3:
      noticeLines("Group",
                  {"Not available yet: the server's", "group list is not one of the", "packets this client decodes.",
                   "Group CHAT already works -", "see the Talk button."},
                  lines);
      break;
    case 5:
      noticeLines("Option",
                  {"The option artwork could not", "be read from bint2.dat, so the", "switches have nothing to draw",
                   "on. They are still saved and", "still in effect."},
                  lines);
      break;
    default: break;
  }
}

std::string fitPanelLine(const std::string& text, int maxWidth,
                         const std::function<std::optional<int>(const std::string&)>& measure) {
  const std::optional<int> whole = measure(text);
  // When the whole text fits, or the measure fails on it, the text comes back unchanged.
  if (!whole || *whole <= maxWidth) return text;
  std::string cut = text;
  while (!cut.empty()) {
    // Drop the last UTF-8 character with its continuation bytes.
    std::size_t end = cut.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
    cut.resize(end);
    if (cut.empty()) break;
    // Each shorter cut is measured with its "..." appended; if the measure fails, the cut is
    // returned without the ellipsis.
    const std::optional<int> w = measure(cut + "...");
    if (!w) return cut;
    if (*w <= maxWidth) return cut + "...";
  }
  // Reached when no cut of even one character fits with "...".
  return "";
}

int groupGaugePercent(std::uint32_t current, std::uint32_t maximum) {
  if (maximum == 0) return 0;
  if (current >= maximum) return 100;
  // The product is taken in 64 bits so that current * 100 cannot overflow.
  const int percent = static_cast<int>(static_cast<std::uint64_t>(current) * 100 / maximum);
  // Any non-zero value below one percent shows as 1, so 5 of 1000 gives 1 and not 0.
  return current > 0 && percent < 1 ? 1 : percent;
}

int groupGaugeFrame(int percent) {
  // For example, 50 gives frame 18 and 100 gives 36; a percent outside 0..100 is clamped to the
  // end frames.
  const int frame = percent * 36 / 100;
  return frame < 0 ? 0 : (frame > 36 ? 36 : frame);
}

}  // namespace tavrin
