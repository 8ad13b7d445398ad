#pragma once
// Merging the grid's list of merged columns (MergedColumns) again.

class DEreDuzeroVaro;

// Splits the vertical merges of every column, then merges the equal runs of each column in the
// grid's MergedColumns again: the first listed one on text alone, the others only inside its
// areas. The grid runs it whenever the list changes; a sort that keeps merged areas whole calls
// it after reordering the rows.
void MergeListedColumns(DEreDuzeroVaro& Grid);
