#pragma once

// The picture the Fusion style draws a group box's frame from, decoded at
// build time from the style's own resource, so that painting a frame decodes
// nothing and loads no image plugin.

#include <QImage>

namespace zendor::ui {

QImage groupFramePicture();

}  // namespace zendor::ui
