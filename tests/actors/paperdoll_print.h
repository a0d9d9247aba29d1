// How test messages show part indices and dyes: every test file that
// compares PaperdollParts includes this, so all of them print it alike.
#pragma once

#include <ostream>

#include "client/actors/appearance.h"

namespace tavrin {

inline void PrintTo(const PaperdollParts& p, std::ostream* os) {
  *os << "{body " << p.body << ", coat " << p.coat << ", bodyCode " << p.bodyCode << ", coatDye " << p.coatDye
      << ", bodyDye " << p.bodyDye << ", hair " << p.hair << "/" << p.hairDye << ", face " << p.face << "/"
      << p.faceDye << ", faceDec " << p.faceDec << "/" << p.faceDecDye << ", faceDec2 " << p.faceDec2 << "/"
      << p.faceDec2Dye << ", hairDec " << p.hairDec << "/" << p.hairDecDye << ", neck " << p.neck << "/"
      << p.neckDye << ", shoes " << p.shoes << "/" << p.shoesDye << ", skinTone " << p.skinTone << ", mantle "
      << p.mantle << "/" << p.mantleDye << ", helmet " << p.helmet << "/" << p.helmetDye << ", weapon "
      << p.weaponCode << "/" << p.weaponDye << ", shield " << p.shield << "/" << p.shieldDye << "}";
}

}  // namespace tavrin
