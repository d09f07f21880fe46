/*
 * Builds screenshot paths in the folder the environment variable KV_SCREENSHOT_DIR names, else in
 * the compiled-in one.
 */
#include "testing/screenshots.h"

#include <QDir>
#include <QtGlobal>

QString ScreenshotFile(const char* name) {
  const QString dir = qEnvironmentVariable("KV_SCREENSHOT_DIR", KV_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  return dir + "/" + name;
}

QString ScreenshotSizeName(QSize size) { return QString("%1x%2").arg(size.width()).arg(size.height()); }
