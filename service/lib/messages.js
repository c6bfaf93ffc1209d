'use strict';

// Texts that clients compare character for character. Do not reword them,
// not even the odd capitalisation or the missing blank after "Clips.".
const RECOGNISED = Object.freeze({
  alreadyRegistered: 'User Already Registered, Please SignIn Using Email and Password',
  emailNotVerified: 'Login Error - Account Email Not Verified, Please Verify your Email before Login',
  deviceLimit:
    "Can't Create a New Device, Your Device Count Has Already At the Limit. Please Delete an Existing Device or Upgrade Your Plan",
  lockedSpace:
    'Please Note That Clip Limit of your Plan has reached as Your All Clip Space has taken by Locked Clips. Please Unlock or Delete Unnecessary Locked Clips to Free up Space for New Clips.Or You may consider Upgrading your Plan.',
  favouriteLimit:
    'Favorite Clip Count Limit of Your Plan has reached. Please Upgrade Your Relavo Plan for More Favorite Clips',
  favouriteDroppedOnSave:
    "Please note that you have exceeded the limit for adding favorite clips. As a result, this clip won't be saved as a favorite. You may consider upgrading your package.",
  // The usage screen treats exactly this lower-case word as a finished clear.
  clearDone: 'success',
});

// Our own wording; clients show these as they arrive.
const TEXT = Object.freeze({
  signInDone: 'Login Successful',
  signInRefused: 'Login Error - Invalid Email or Password',
  signUpDone: 'Registered Successfully. We sent a verification code to your email',
  codeSent: 'Verification Code Sent Successfully',
  noAccount: 'No Account Found for this Email',
  verified: 'Email Verified Successfully',
  codeWrong: 'Invalid Verification Code',
  codeExpired: 'Verification Code has Expired. Please Request a New Code',
  codeMissing: 'No Verification Code Requested for this Email. Please Request a New Code',
  codeExhausted: 'Too Many Wrong Attempts. Please Request a New Code',
  passwordReset: 'Password Reset Successfully',
  passwordUpdated: 'Password Updated Successfully',
  oldPasswordWrong: "Provided Credentials doesn't Match. Please Recheck your Inputs and Try Again",
  passwordTooShort: 'Password must be at least 8 characters long',
  passwordUnchanged: 'New password must be different from the current password',
  passwordIncorrect: 'Incorrect password',
  nameRequired: 'Name cannot be empty',
  nameTooLong: 'Name must be at most 50 characters long',
  nameUpdated: 'User name updated successfully',
  emailInvalid: 'Please enter a valid email address',
  emailMismatch: 'Email does not match the signed-in account',
  tokenValid: 'Token Verified Successfully',
  accountDeleted: 'Account Deleted Successfully',
  clipAdded: 'Clip Added Successfully',
  clipUpdated: 'Clip Updated Successfully',
  clipDeleted: 'Clip Deleted Successfully',
  clipNotFound: 'Clip Not Found',
  clipNotLocked: 'This Clip is not Locked',
  clipUnlocked: 'Clip Unlocked Successfully',
  clipEmpty: 'Clip Content Cannot be Empty',
  clipOwnerMismatch: 'Clip does not belong to the signed-in account',
  favouriteAdded: 'Clip Added to Favorites',
  favouriteRemoved: 'Clip Removed from Favorites',
  clipsListed: 'Clips Fetched Successfully',
  statistics: 'Statistics Fetched Successfully',
  userMismatch: 'User does not match the signed-in account',
  devicesListed: 'Devices Fetched Successfully',
  deviceUnlinked: 'Device Unlinked Successfully',
  deviceNotFound: 'Device Not Found',
  deviceAlreadyUnlinked: 'Device is Already Unlinked',
  noUpdate: 'You are using the latest version',
  updateAvailable: 'New Version Available',
  faultStored: 'Exception Logged Successfully',
  notFound: 'Requested Resource Not Found',
  methodNotAllowed: 'Method Not Allowed',
  internal: 'Internal Server Error. Please Try Again Later',
  unsupportedType: 'Content-Type must be application/json',
  badJson: 'Request body is not valid JSON',
  tooLarge: 'Request body is too large',
});

module.exports = { RECOGNISED, TEXT };
