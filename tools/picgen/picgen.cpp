// SPDX-License-Identifier: GPL-3.0-or-later
#include "picgen.h"

#include "colour.h"
#include "page_style.h"

namespace veldo::picgen {

BreedColours ColoursFor(int breed, const ArtDescription& desc) {
  const BreedPageStyle& style = PageStyle(breed);
  const Rgb black{0, 0, 0}, white{252, 252, 252};
  BreedColours c;
  c.reserved[0] = black;
  c.reserved[15] = white;
  const Rgb background =
      MidToneFor(desc.Colour("page.background", Rgb{80, 110, 140}), white, black);
  c.reserved[static_cast<std::size_t>(style.background)] = background;
  c.reserved[static_cast<std::size_t>(style.bar)] =
      ToHeaderColour(desc.Colour("page.bar", Mix(background, white, 0.35)));
  if (style.frame != 0) {
    c.reserved[static_cast<std::size_t>(style.frame)] =
        ToHeaderColour(desc.Colour("page.frame", Mix(background, black, 0.5)));
  }
  for (int entry = 1; entry < 15; ++entry) {
    bool forced = false;
    Rgb colour = ForcedColour(breed, entry, &forced);
    if (forced) c.reserved[static_cast<std::size_t>(entry)] = colour;
  }
  const Rgb shown = *c.reserved[static_cast<std::size_t>(style.background)];
  c.backdrop = desc.Colour("backdrop", Mix(shown, white, 0.62));
  c.ground = desc.Colour("backdrop.ground", Mix(c.backdrop, shown, 0.55));
  return c;
}

Palette16 BodyCheckPalette() {
  return Palette16{{{252, 252, 84},
                    {0, 0, 168},
                    {0, 168, 0},
                    {0, 168, 168},
                    {168, 0, 0},
                    {168, 0, 168},
                    {168, 84, 0},
                    {168, 168, 168},
                    {0, 0, 0},
                    {84, 84, 252},
                    {84, 252, 84},
                    {84, 252, 252},
                    {252, 84, 84},
                    {252, 84, 252},
                    {252, 252, 84},
                    {252, 252, 252}}};
}

Picture MakeBreedPicture(int breed, const ArtDescription& desc) {
  BreedColours colours = ColoursFor(breed, desc);
  RenderedDog dog =
      RenderDog(desc, kBreedPictureWidth, kBreedPictureHeight, colours.backdrop, colours.ground);
  Picture p;
  p.image = Quantise(dog.rgba, dog.width, dog.height, colours.reserved,
                     static_cast<float>(desc.Number("dither", 0.55)));
  p.anchors = dog.anchors;
  return p;
}

Picture MakeBodyCheckPicture(const ArtDescription& desc) {
  const Palette16 screen = BodyCheckPalette();
  ReservedEntries reserved;
  for (std::size_t i = 0; i < 16; ++i) reserved[i] = screen[i];
  const Rgb field = screen[kBodyCheckField];
  RenderedDog dog = RenderDog(desc, kBodyCheckWidth, kBodyCheckHeight, field, field);
  Picture p;
  p.image = Quantise(dog.rgba, dog.width, dog.height, reserved,
                     static_cast<float>(desc.Number("dither", 0.0)));
  // Whatever the quantiser chose for the field's own colour, the field is entry 1.
  for (std::size_t i = 0; i < p.image.pixels.size(); ++i) {
    const std::uint8_t* px = &dog.rgba[i * 4];
    if (Rgb{px[0], px[1], px[2]} == field) p.image.pixels[i] = kBodyCheckField;
  }
  p.image.palette = screen;
  p.anchors = dog.anchors;
  return p;
}

}  // namespace veldo::picgen
