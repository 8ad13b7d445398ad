#pragma once
// Merging the grid's list of merged columns (MergedColumns) again, and the list following its
// columns.

#include <functional>

class DEreDuzeroVaro;

// Splits the vertical merges of every column, then merges the equal runs of each column in the
// grid's MergedColumns again: the first listed one on text alone, the others only inside its
// areas. The grid runs it whenever the list changes; a sort that keeps merged areas whole calls
// it after reordering the rows.
void MergeListedColumns(DEreDuzeroVaro& Grid);

// The list's columns (real columns) moved, came or went: each entry takes its column's new
// real index Where(column); an entry whose column went (Where answers -1) goes. The list's
// change handler is silenced meanwhile: the areas move with their columns, nothing merges anew.
void MergedColumnsFollow(DEreDuzeroVaro& Grid, const std::function<int(int)>& Where);
