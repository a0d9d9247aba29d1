// The session's records of the world (own id, position and look, map, map
// regions and transfers, entities and their names, the one-shot queues,
// music, timers, shake, cutscenes, identity answer) as text, so that a test
// comparing two states shows the field that differs.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "client/net/game_session.h"

namespace tavrin::net {

// A template, so one body serves both a SessionEntity and the OwnAppearance; it only needs the
// named fields. Each item prints as value/dye.
template <typename Look>
void dumpLook(std::ostringstream& s, const Look& l) {
  s << " look" << l.gender << "," << l.bodyCode << "," << l.hair << "/" << l.hairDye << "," << l.face << "/"
    << l.faceDye << "," << l.skinTone << "," << l.bodyDye << " w" << l.weapon << "/" << l.weaponDye << " s"
    << l.shield << "/" << l.shieldDye << " h" << l.helmet << "/" << l.helmetDye << " m" << l.mantle << "/"
    << l.mantleDye << " sh" << l.shoes << "/" << l.shoesDye << " n" << l.neck << "/" << l.neckDye << " d"
    << l.faceDeco << "/" << l.faceDecoDye << "," << l.hairDeco << "/" << l.hairDecoDye << "," << l.faceDeco2 << "/"
    << l.faceDeco2Dye;
}

// Prints identity, tile and previous tile, motion, sprite, state, name, list generation and action
// timing. dumpLook then appends the look.
inline std::string dump(const SessionEntity& e) {
  std::ostringstream s;
  s << e.id << " shown" << e.shown << " kind" << e.kind << " at" << e.tileX << "," << e.tileY << " from"
    << e.fromTileX << "," << e.fromTileY << " moves" << e.moveCount << " dir" << e.direction << " speed"
    << e.walkSpeed << " sprite" << e.sprite << "/" << e.spriteDye << " state" << e.state << "/" << e.stateParam
    << " name" << e.name << "/" << e.nameColour << " gen" << e.listGeneration << " action" << e.action << "/"
    << e.actionSeconds << "/" << e.actionElapsed << " refresh" << e.refreshTime;
  dumpLook(s, e);
  return s.str();
}

// Everything the world and entity frames may write, with every counter.
inline std::string dumpWorldState(const GameSession& g) {
  std::ostringstream s;
  // Each "known" or "valid" flag precedes its values, and # precedes the matching counter.
  s << "own" << g.ownIdKnown << "," << g.ownEntityId << " pos" << g.positionKnown << "," << g.playerX << ","
    << g.playerY << "#" << g.positionCounter << " centre" << g.viewCentreKnown << "," << g.viewCentreX << ","
    << g.viewCentreY << "\nmap" << g.mapInfoValid << "," << g.mapId << "," << g.mapWidth << "x" << g.mapHeight
    << "," << g.mapName << "," << g.mapLight << "#" << g.mapChangeCounter << " ready" << g.readyFlag << ","
    << g.readyNoticeSent << " lock" << g.movementLocked << "#" << g.movementLockCounter << " diag"
    << g.diagnosticsLevel << " verified" << g.serverVerified;

  // Prints the own names and look header, then the same look layout used for entities.
  const OwnAppearance& a = g.ownAppearance;
  s << "\nownlook " << g.ownName << "/" << g.ownShownName << " changed" << g.ownLookChanged << " id" << g.ownLookId
    << " state" << a.state << "/" << a.stateParam << " form" << a.formSprite << "/" << a.formDye << " dir"
    << a.direction << " speed" << a.walkSpeed;
  dumpLook(s, a);
  // Prints the own action with its counter, the pending turn count and timeout, and any pending
  // direction.
  s << "\nownaction " << g.ownAction << "/" << g.ownActionSeconds << "/" << g.ownActionSpeed << "#"
    << g.ownActionCounter << " turns" << g.pendingTurnCount << "," << g.pendingTurnTimeout << " pending"
    << g.pendingDirectionSet << "," << g.pendingDirection;

  // Entity ids are sorted before printing so the text does not depend on the container's order.
  // at() finds each id because every id was taken from the same container.
  std::vector<std::uint32_t> ids;
  for (const auto& entry : g.entities) ids.push_back(entry.first);
  std::sort(ids.begin(), ids.end());
  s << "\nentities gen" << g.entityListGeneration;
  for (const std::uint32_t id : ids) s << "\n  " << dump(g.entities.at(id));
  // Names are copied into pairs and sorted, by id first, for the same ordering reason.
  std::vector<std::pair<std::uint32_t, std::string>> names(g.entityNames.begin(), g.entityNames.end());
  std::sort(names.begin(), names.end());
  s << "\nnames";
  for (const auto& [id, name] : names) s << " " << id << "=" << name;
  s << " received" << g.namesReceived << " wanted" << g.namesWanted << " givenUp" << g.namesGivenUp << " asked"
    << g.namesRequestCount << "\nremoved";
  for (const RemovedEntity& r : g.removedEntities) s << " " << r.id << "@" << r.tileX << "," << r.tileY;
  s << "\ndetails " << g.detailsRequestCount;
  // Only the first detailsRequestCount slots are printed, so that count must stay within
  // detailsRequests' size.
  for (int i = 0; i < g.detailsRequestCount; ++i) s << " " << g.detailsRequests[static_cast<std::size_t>(i)].entityId;

  s << "\nhits";
  // The one-shot queues print in stored order, each item separated by a space.
  for (const HitNotice& h : g.hitNotices) {
    s << " " << h.entityId << ":" << h.amount << "," << h.critical << "," << h.hpPercent << "@" << h.positionKnown
      << "," << h.tileX << "," << h.tileY;
  }
  s << "\neffects";
  for (const EffectEvent& e : g.effectEvents) {
    s << " " << e.entityId << ":" << e.effectId << "x" << e.repeatCount << "@" << e.atTile << "," << e.tileX << ","
      << e.tileY << " fallback" << e.fallbackKnown << "," << e.fallbackX << "," << e.fallbackY;
  }
  s << "\ndeaths";
  for (const DeathEvent& d : g.deathEvents) {
    s << " " << d.sprite << "/" << d.spriteDye << "," << d.direction << "@" << d.tileX << "," << d.tileY;
  }
  s << "\nsounds";
  for (const SoundEvent& e : g.soundEvents) s << " " << e.soundId << "/" << e.extra;
  s << "\nregions";
  for (const MapRegionUpdate& r : g.mapRegions) {
    s << " " << r.x << "," << r.y << "," << r.width << "x" << r.height << ":";
    // Each cell value ends with a dot, so a region with no cells shows only its trailing colon.
    for (const int cell : r.cells) s << cell << ".";
  }
  s << "\nmusic " << g.musicId << "/" << g.musicMode << "/" << g.musicChanged << " shake" << g.shakeAmplitude << "/"
    << g.shakeMillis << "#" << g.shakeCounter << " cutscene" << g.cutsceneCue.sceneId << "/"
    << g.cutsceneCue.skippable << "/" << g.cutsceneCue.param << "/" << g.cutsceneCue.dimPercent << "/"
    << g.cutsceneCue.boxPercent << "#" << g.cutsceneCounter << " timer" << g.timerMode << "/" << g.timerSeconds
    << "#" << g.timerCounter;
  // The transfer data and buffer print only their sizes, followed by the pending id and value and
  // the chunks received out of the expected count.
  s << "\ntransfer ready" << g.mapTransferReady << " " << g.mapTransferMapId << "/" << g.mapTransferValue
    << " unchanged" << g.mapTransferUnchanged << " data" << g.mapTransferData.size() << " buffer"
    << g.mapTransferBuffer.size() << " pending" << g.mapTransferPendingId << "/" << g.mapTransferPendingValue << " "
    << g.mapTransferChunksReceived << "/" << g.mapTransferChunkCount;
  return s.str();
}

}  // namespace tavrin::net
