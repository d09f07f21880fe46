/*
 * Runs one calib chain on a Qt worker thread.
 */
#include "calibgui/quirra_thread.h"

namespace calibgui {

TQuirraThread::TQuirraThread(const std::string& libraryDirectory, calib::ChainRequest request, QObject* parent)
    : QThread(parent), chain_(libraryDirectory, std::move(request)) {}

// Destroying a QThread that is still running is fatal in Qt, so the destructor blocks until run()
// returns.
TQuirraThread::~TQuirraThread() { wait(); }

void TQuirraThread::run() { chain_.Run(); }

}  // namespace calibgui
