#pragma once
// The wiring of the window's capabilities: each function creates one side of the
// window and hands it what it shares, through adapters over the window.

namespace studio {
class TForm1;
}  // namespace studio

// The vegetation tab, built into its page; called once the window's pages exist.
void ComposeVegetation(studio::TForm1& window);
// The vegetation tab's species selection dialogs and the isolines window's print and
// save; called once the libraries are bound and the chart commands exist.
void ComposeSpeciesSelection(studio::TForm1& window);
