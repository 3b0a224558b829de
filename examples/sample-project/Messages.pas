unit Messages;

interface

resourcestring
  SErrorOpen = 'Cannot open %s';
  SErrorSave = 'Cannot save %s';
  SFileMenu = 'File';

implementation

end.
