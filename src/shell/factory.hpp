#pragma once
// Placing elements from layout entries: the one place where design units become
// content units and picture names become files.

#include "shell/Display.hpp"
#include "shell/Layout.hpp"

#include <memory>
#include <string>

namespace tgp {

struct Context;

// The picture folder/name.png (variant by the loader) filling the entry's rectangle, and
// beneath it its bleed into the bands when the package has one: name_bleed.png, or the
// picture at `bleedPath` where another picture of the same scenery has one.
std::shared_ptr<Picture> newPicture(Context& ctx, Group& parent, const std::string& folder,
                                    const LayoutTable& layout, const std::string& key,
                                    const std::string& imageName = "",
                                    const std::string& bleedPath = "");
// A picture at a fixed path and content rectangle.
std::shared_ptr<Picture> newPictureAt(Context& ctx, Group& parent, const std::string& path,
                                      const Rect& rect);
// A picture whose name carries the variant suffix, as button pictures do.
std::shared_ptr<Picture> newSuffixedPicture(Context& ctx, Group& parent, const std::string& folder,
                                            const LayoutTable& layout, const std::string& key,
                                            const std::string& imageName = "");

// An image button at the entry `key` (a *_default key). Its pictures are
// folder/<default><suffix>.png and folder/<over><suffix>.png, where default is the key and
// over is the key with its trailing "_default" turned into "_over", unless given.
std::shared_ptr<ImageButton> newButton(Context& ctx, Group& parent, const std::string& folder,
                                       const LayoutTable& layout, const std::string& key,
                                       const std::string& defaultName = "",
                                       const std::string& overName = "");

// Where a text may spread when it is wider than its entry: a label centred on a button may
// take the button's width but for its rounded ends, centred as before; any other text keeps
// its entry. In design units.
LayoutEntry textRoom(const LayoutTable& layout, const std::string& key);

// A text with its top-left corner at the entry's corner. When the style aligns it centre
// or right and gives no box, the entry's width becomes the box it aligns in. A text wider
// than its entry is set in its room (textRoom), centred.
std::shared_ptr<Text> newText(Context& ctx, Group& parent, const LayoutTable& layout,
                              const std::string& key, const std::string& text, TextStyle style);

// Colours the game uses by name.
inline constexpr Color BLACK{0, 0, 0, 255};
inline constexpr Color WHITE{255, 255, 255, 255};

} // namespace tgp
