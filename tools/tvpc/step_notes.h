// The steps that tvpc's commands do to the PC's programs, noted in the PC's step journal so that a
// recording (tvpc record, the console's Record button) can replay them.
#pragma once

#include "answers/answer_line.h"
#include "automation/automation.h"

#include <vector>

// Notes STEP in the journal of the PC that this process is attached to.
void noteStep(const std::vector<answers::Word>& step);

// WINDOW as a step names it: as it is found again in another run.
answers::Word stepWindow(const platform::automation::Window& window);
