// DisplRowIndex subtracts Below of the real row from it; Relabels builds row and column values
// from D and C.
TDisplRow DEreDuzeroVaro::DisplRowIndex(TRealRow AReal) {
  return TDisplRow(AReal.Value() - Below(AReal.Value()));
}
void DEreDuzeroVaro::Relabels(TDisplRow D, TDisplCol C) {
  const TRealRow wrong = TRealRow(D.Value());
  const TRealCol alsoWrong = TRealCol(C.Value() + 1);
  const TRealRow right = RealRowIndex(D);
  const TDisplRow stepped = D + 1;
  // TRealRow(D.Value()) in a comment is no code.
  const String s = "TRealRow(D.Value())";
}
