#pragma once
class Database {};
