// Finding places by a typed text: the matching offices of the place file,
// best first. No Windows headers: the host build tests and times it.
#pragma once
#include "PlaceFile.h"
#include <string>
#include <vector>

// Indices into pBook->places of the places that match the text (Shift-JIS,
// spaces around it ignored), best first, at most nMax: those named exactly
// the text, then those whose name starts with it, then those whose reading
// starts with it, then, when the text names a prefecture (its name, short
// name or either reading), that prefecture's offices; each kind in the
// file's order, every place once. An empty text matches nothing.
std::vector<int> FindPlaces(const PlaceBook &book, const char *pszText, size_t nMax);

// The text of a place's row in the search list: "鹿児島県 鹿児島市".
std::string PlaceRowText(const PlaceBook &book, const Place &place);
