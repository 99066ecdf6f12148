#pragma once

// Around the making of the application object; see makeApplication. Qt reads its scale settings then (see
// ScaleBounds); those out of bounds are replaced in the environment for that moment, with one warning
// saying what was not used, and programs started from here get the user's values back.
namespace ScaleEnvironment {
void choose();
void chosen();
} // namespace ScaleEnvironment
