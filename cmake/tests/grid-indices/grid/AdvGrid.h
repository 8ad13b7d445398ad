#pragma once
class DEreDuzeroVaro {
public:
  // The public face keeps its ints.
  void PublicFace(int ACol, int ARow);
  void PublicRows(const std::vector<int>& Rows);
private:
  void Unsaid(int ACol, int ARow);
  // A quote '"' before a line must not hide the lines after it.
  void AfterAQuote(char C = '"');
  int UnsaidResultRow() const;
  void SaidOnItsLine(int ACol, int ARow);  // the base grid's int members take them
  void SaidOnALaterLine(int ACol,
                        int ARow);  // a map of ints the areas own
  void Typed(TRealCol ACol, TDisplRow ARow);
  void Counted(int RowCount, int NumCols);
  virtual void Hook(int ACol, int ARow);
  std::function<void(TObject*, int ACol, int ARow)> OnEvent;
  void UnsaidRowList(const std::vector<int>& Rows, std::set<int> Cols);
  std::map<int, String> RowTexts(int Count);
  void SaidRowList(const std::vector<int>& Rows);  // shown rows, as the block mover takes them
  void TypedRowList(const std::vector<TDisplRow>& Rows, const std::vector<int>& Widths);
protected:
  bool ProtectedUnsaid(int FromRow) { return FromRow > 0; }
  std::vector<int> ProtectedUnsaidRows(std::map<int, std::vector<int>> ByRow);
public:
  void PublicAgain(int ACol);
};
