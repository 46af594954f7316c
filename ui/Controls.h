#pragma once

// The controls the windows are built from, one file each. Every control is
// created with its objectName (the name the windows use) and placed in twips
// by the window.
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Decoration.h"
#include "ui/ListBox.h"
#include "ui/MaskedEdit.h"
#include "ui/MemoBox.h"
#include "ui/NumberBox.h"
#include "ui/TextBox.h"
