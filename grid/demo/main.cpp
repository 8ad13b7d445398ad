// The string grid's demo program.
#include "controls/ControlModules.h"
#include "grid/AdvGridModule.h"
#include "grid/demo/GridDemo.h"

int main() {
  InitializeControlModules();
  Application->Initialize();
  // The grid module starts as in the setting tool: focus frame hook, classes, clipboard format
  // and the grid's messages.
  InitGridModule();
  Application->SetTitle(u"String grid");
  TGridDemoForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  Application->Run();
  FreeApplication();
  FinalizeGridModule();
  FinalizeControlModules();
  return 0;
}
