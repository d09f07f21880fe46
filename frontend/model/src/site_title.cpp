/*
 * The title is the trimmed text before the comment, if any.
 */
#include "femodel/site_title.h"

#include "fetools/gentools.h"
#include "flib/site_value.h"

std::string SiteTitleOf(std::string_view siteInfoValue) {
  return TrimText(siteInfoValue.substr(0, flib::frontEndCommentStart(siteInfoValue)));
}
