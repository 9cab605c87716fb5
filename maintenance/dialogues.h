// Hand editing of the catalogue: one entry typed in and appended, one entry designated by name
// and type and removed.
#pragma once

namespace tom {

void DialogueAjout();
void DialogueSuppression();

}  // namespace tom
