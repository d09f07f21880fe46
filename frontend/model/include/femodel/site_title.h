#pragma once
// The site's title: one reading of a SiteInfo value for everything that shows or
// prints it (the charts, Output settings › Title, the plot and its header, the
// output file, a new site after its first save). It is the reading that opening the
// site file makes: the text before the first "!", trimmed. What follows the "!" is a
// comment the user may keep private; an apostrophe or a quote mark is a letter of
// the title, never the start of a quotation.
#include <string>
#include <string_view>

// The title a SiteInfo value gives; empty when it gives none.
std::string SiteTitleOf(std::string_view siteInfoValue);
