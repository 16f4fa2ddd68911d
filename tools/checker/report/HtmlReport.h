// The checker's report as one self-contained HTML page: a summary, every
// finding with the lines around it, and what the client makes of each folder
// in each screen mode (effect tables, change list, animation selection, and a
// picture of the selection's boxes). Nothing is loaded from outside the page;
// every text of a data file is escaped; the tables and findings are plain
// HTML, and the page's one script only adds filters.
#pragma once

#include <string>
#include <vector>

#include "tools/checker/engine/ClientView.h"
#include "tools/checker/engine/FindingModel.h"

namespace checker {

// The page for the folders' reports; vecViews[i], where present, is what the
// client makes of vecReports[i]'s folder (made from its vecFiles).
std::string RenderHtml(const std::vector<FolderReport>& vecReports,
                       const std::vector<ClientView>& vecViews);

// The most selection boxes one screen mode's picture draws; the tables list
// every entry.
const int kMaxDrawnBoxes = 120;

// The places of one cause shown in full (with what the client does, the fix
// and the lines around); later places show their link and message.
const int kFullPlaces = 5;

// The most places of one cause listed, and the most findings the page lists
// in all; the page says how many more there are (--format json has them all).
const int kListedPlaces = 50;
const int kMaxListedFindings = 2000;

// The most folders whose view (what the client makes of them) the page shows;
// the summary counts every folder.
const int kMaxViewedFolders = 20;

// The lines shown before and after a finding's line.
const int kContextLines = 2;

// The most bytes of a source line shown; the rest is cut and marked.
const int kMaxShownLineBytes = 200;

} // namespace checker
