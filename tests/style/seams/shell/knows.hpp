#pragma once
// Names a record of the game by a forward declaration: the matrix must see it.
class Database;
