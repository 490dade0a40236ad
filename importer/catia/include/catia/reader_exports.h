#pragma once
// The CATIA reader's exported functions, bound by name by other programs.
// Every argument that carries a number is passed by address; the error is
// the last argument. The values of _gimnum, _wgimnum and _gimnam mean
// nothing: callers read the out arguments.
#include "platform/wintypes.h"

extern "C" {
int _gimnum(const char* path, int* count, int* error);
int _wgimnum(const WCHAR* path, int* count, int* error);
int _gimnam(const int* model, int ignored, char* name, int* error);
// Scans the file first when the toolkit pool holds nothing (a fresh start);
// then loads the model.
int _gimrea(const int* model, const char* path, int, int, int, int* error);
int _wgimrea(const int* model, const WCHAR* path, int, int, int, int* error);
void _girfil(const int* model, const int* entity, int bits[256], int* length, char* text, int* error);
void _gisfil(const int* model, const int* current, int* next, int* end, int* error);
// Closes the file, forgets the model and its list, and empties the pool.
void _free_catia_model();
}
