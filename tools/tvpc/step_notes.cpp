/*
 * Journals steps under the attached PC's root; a window is named by its lasting name.
 */
#include "step_notes.h"

#include "answers/step_journal.h"
#include "kernel/pc.h"

void noteStep(const std::vector<answers::Word>& step) { answers::journalStep(platform::Pc::current().root(), step); }

answers::Word stepWindow(const platform::automation::Window& window) { return {platform::automation::lastingName(window)}; }
