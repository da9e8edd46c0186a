#include "browser/QMBankBrowser.h"

// Stand-in for the description-and-tags editor, which comes with the preset operations (RENAME,
// DESCRIBE, DELETE); this file goes when they arrive. It only opens the panel's mode.
void QMBankBrowser::editDescriptionAndTags()
{
    setSavePanelNameLabel();
    editDescriptionMode = true;
}
