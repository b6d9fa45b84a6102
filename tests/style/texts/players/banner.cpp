// A screen that shows a text past the catalogue, and one it routes through it.
void banner(Placer& place, const Catalogue& words) {
    place.text("title_txt", "Well done, racer!", style);
    place.text("hint_txt", words.tr("Try again"), style);
    warn("a developer's line is not a text");
}
