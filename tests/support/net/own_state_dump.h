// The session's records of the player's own state (status, inventory,
// equipment, spells, timed effects, exchange, group, paper, throw prompt,
// server text) as text, so that a test comparing two states shows the field
// that differs.
#pragma once

#include <chrono>
#include <sstream>
#include <string>

#include "client/net/game_session.h"

namespace tavrin::net {

// Each field has a short label and the maxima follow a slash, e.g. "vita50/100". Any differing
// field then stands out in a failed comparison.
inline std::string dump(const StatusValues& v) {
  std::ostringstream s;
  s << "lvl" << v.level << " nat" << v.nation << " tot" << v.totem << " vita" << v.vita << "/" << v.maxVita
    << " mana" << v.mana << "/" << v.maxMana << " exp" << v.exp << " gold" << v.gold << " pct" << v.expPercent
    << " mig" << v.might << " wil" << v.will << " gra" << v.grace << " ac" << v.armorClass << " inv"
    << v.inventorySize;
  return s.str();
}

// Comma-separated in declaration order. int{} makes the byte-sized fields print as numbers rather
// than as characters.
inline std::string dump(const InventoryItem& i) {
  std::ostringstream s;
  s << i.slot << "," << i.icon << "," << i.colour << "," << i.name << "," << i.text << "," << i.count << ","
    << int{i.extraA} << "," << i.extraB << "," << int{i.extraC};
  return s.str();
}

inline std::string dump(const EquipmentItem& i) {
  std::ostringstream s;
  s << i.code << "," << i.icon << "," << i.colour << "," << i.name << "," << i.text << "," << i.count;
  return s.str();
}

// castKind goes through int{} so it prints as a number.
inline std::string dump(const SpellSlot& i) {
  std::ostringstream s;
  s << i.slot << "," << int{i.castKind} << "," << i.name << "," << i.text;
  return s.str();
}

// The start time prints after @ as milliseconds since the clock's epoch, so effects started at
// different instants produce different text.
inline std::string dump(const TimedEffect& e) {
  std::ostringstream s;
  s << e.byId << "," << e.name << "," << e.id << "," << e.seconds << "@"
    << std::chrono::duration_cast<std::chrono::milliseconds>(e.startedAt.time_since_epoch()).count();
  return s.str();
}

inline std::string dump(const ExchangeItem& i) {
  std::ostringstream s;
  s << i.icon << "," << i.colour << "," << i.name;
  return s.str();
}

// Each side's items end with |. The four confirm flags print as adjacent digits, e.g. "flags0101",
// followed by the message and the ask fields.
inline std::string dump(const ExchangeState& x) {
  std::ostringstream s;
  s << x.active << "," << x.partnerId << "," << x.partnerName << "," << x.partnerLevel << " own[";
  for (const ExchangeItem& i : x.ownItems) s << dump(i) << "|";
  s << "] partner[";
  for (const ExchangeItem& i : x.partnerItems) s << dump(i) << "|";
  s << "] gold" << x.ownGold << "/" << x.partnerGold << " flags" << int{x.confirmFlags[0]} << int{x.confirmFlags[1]}
    << int{x.confirmFlags[2]} << int{x.confirmFlags[3]} << " msg:" << x.message << " done" << x.completed << " ask"
    << x.askCount << "," << x.askSlot;
  return s.str();
}

inline std::string dump(const GroupMember& m) {
  std::ostringstream s;
  s << m.id << "," << m.name << "," << m.highlighted << "," << int{m.flagByte} << ",face" << m.face << ",hair"
    << m.hair << "/" << m.hairDye << ",helm" << m.helmet << "/" << m.helmetDye << ",deco" << m.faceDeco << "/"
    << m.faceDecoDye << "," << m.hairDeco << "/" << m.hairDecoDye << "," << m.faceDeco2 << "/" << m.faceDeco2Dye
    << ",vita" << m.vita << "/" << m.maxVita << ",mana" << m.mana << "/" << m.maxMana;
  return s.str();
}

// mode and slot come first, then the size as columns x rows, then the text; all the byte fields
// print as numbers.
inline std::string dump(const PaperText& p) {
  std::ostringstream s;
  s << int{p.mode} << "," << int{p.slot} << "," << int{p.columns} << "x" << int{p.rows} << "," << p.text;
  return s.str();
}

// Appends dump() of each entry followed by |, so an empty list gives an empty string. It works for
// any entry type that has a dump overload in this namespace.
template <typename Entry>
std::string dumpList(const std::vector<Entry>& list) {
  std::string out;
  for (const Entry& e : list) out += dump(e) + "|";
  return out;
}

// Everything the status, inventory and exchange frames may write, with
// every counter.
inline std::string dumpOwnState(const GameSession& s) {
  // Writes one labelled line per area, each counter next to the values it goes with. Bool fields
  // print as 0 or 1 since no boolalpha is set. Entities appear only as a count here.
  std::ostringstream out;
  out << "block" << s.ignoreBlocking << " black" << s.screenBlackout << " rev" << s.reversedControls << " gift"
      << s.newGift << " mail" << s.newMail << " flags" << s.playerFlags << " valid" << s.statusValid << " "
      << dump(s.statusValues) << "\ninv " << dumpList(s.inventory) << "\nequip " << dumpList(s.equipment)
      << "\nspells " << dumpList(s.spells) << "\neffects " << dumpList(s.timedEffects) << "\nexchange "
      << s.exchangeCounter << " " << dump(s.exchange) << "\ngroup " << s.groupCounter << " "
      << dumpList(s.groupMembers) << "\npaper " << s.paperCounter << " " << dump(s.paper) << "\nthrow "
      << s.throwPromptCounter << "," << s.throwPromptValue << "\ntext " << s.serverTextCounter << ","
      << s.serverTextPackets << "," << s.serverTextStaleDrops << "," << s.serverTextAccepted << ","
      << s.serverTextRejected << "," << s.serverText << "\nentities " << s.entities.size();
  return out.str();
}

}  // namespace tavrin::net
