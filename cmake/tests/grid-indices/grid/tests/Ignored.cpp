// Wraps D's raw value straight into a real row index.
const TRealRow InATest = TRealRow(D.Value());
