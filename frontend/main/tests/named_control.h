#pragma once
// A control of a window found by its object name, as a user's tools would find it;
// the test stops with the name when there is none.
#include <QObject>
#include <QString>
#include <QtGlobal>

template <class T>
T* Named(const QObject& parent, const char* name) {
  T* found = parent.findChild<T*>(QString::fromLatin1(name));
  if (!found) qFatal("No %s named %s", T::staticMetaObject.className(), name);
  return found;
}
