// The registration of every page of the two web spaces: for each page kind
// its frame or menu composer and its detail composer, with the delivered
// files each page names; the framesets and headers of both spaces; the
// first pages the SOAP page service hands out; the writer's handlers of the
// entries the pages queue.
//
// EnregistrerPagesWeb is called once by the program, when its main window
// is made; it replaces whatever was registered before, and installs the
// handlers of the entries its pages queue that lie with a page (the
// questionnaire answers).
//
// PagesAConstruire lists the page kinds whose pages are not composed yet
// (they answer the unavailable page); a test asserts that every kind a tab
// of either space offers has its composers or stands on this list, and
// that no kind on the list has a composer, so the list empties as the
// pages land.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

void EnregistrerPagesWeb();

std::span<const uint8_t> PagesAConstruire();

// The page kinds the tabs of a space offer (EspaceWebParents or
// EspaceWebProfesseurs), whatever the settings and the user.
std::vector<uint8_t> PagesDesOnglets(uint8_t espace);
